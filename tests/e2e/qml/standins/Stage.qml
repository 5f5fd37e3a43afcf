import QtQml
import corvane.application 1.0 as Application
import standins
// What the views' tests make the stand-ins hold, as the core would fill the real view models: stacks and their posts,
// suggestions. Plain properties the tests set themselves. Qt 6.4's qmllint follows a function only up to the
// first step whose type it cannot tell, such as a call of an untyped function: each function reaches the typed parts
// of the stand-ins first.
QtObject {
    id: stage

    required property Main viewModel
    readonly property StackList stackList: viewModel.stackListViewModel
    readonly property Component stackMaker: Component { Stack {} }
    readonly property MediaItemMaker itemMaker: MediaItemMaker {}
    readonly property Component listMaker: Component { MediaList {} }

    // The stack in that row of the list, and the post at `index` of its own list.
    function stack(row: int) {
        return stage.stackList.listFilter.get(row).object
    }
    function item(row: int, index: int) {
        return stage.stackList.listFilter.get(row).object.mediaList.get(index).object
    }

    // A post of `parent`'s, which owns it: the product's own item, with the facts that `properties` names.
    function makeItem(parent: QtObject, properties) {
        return stage.itemMaker.make(parent, properties)
    }

    // A post added to the stack's list, at its end or at `row`.
    function addItem(stack, properties, row: int) {
        const item = stage.makeItem(stack, properties)
        if (row < 0)
            stack.mediaList.append({ object: item })
        else
            stack.mediaList.insert(row, { object: item })
        return item
    }

    // A stack that is not listed yet. It is the list view model's child: the list model holds no reference that
    // would keep the collector off it.
    function makeStack(properties) {
        return stage.stackMaker.createObject(stage.stackList, properties)
    }

    // A listed stack with a post for each of `items`, the properties of each.
    function addStack(properties, items) {
        const list = stage.stackList.listFilter
        const stack = stage.makeStack(properties)
        for (const item of items)
            stage.addItem(stack, item, -1)
        list.append({ object: stack })
        return stack
    }

    // An account with unwatched, feed and liked posts, a hashtag that is receiving, and a track and an account that
    // have failed.
    function addSomeStacks() {
        const make = (title, type, count, extra) => {
            const items = []
            for (let index = 0; index < count; ++index)
                items.push({ caption: "Clip " + index + " #fun", author: title, unwatched: index < 2 })
            stage.addStack(Object.assign({ title, stackType: type }, extra), items)
        }
        const Stack = Application.MediaStackViewModel
        make("dance.crew", Application.StackType.User, 12, { unwatchedCount: 2, likes: true, likedCount: 3 })
        make("cooking", Application.StackType.Hashtag, 5, { state: Stack.ReceivingState })
        make("night drive", Application.StackType.Music, 0, { state: Stack.ErrorState, error: Stack.InvalidUserError })
        make("private.one", Application.StackType.User, 0, { state: Stack.ErrorState, error: Stack.PrivateUserError })
    }

    // Takes each stack of that title out of the list, as the list view model does once it has removed it.
    function removeStack(title: string) {
        const list = stage.stackList.listFilter
        for (let index = list.count - 1; index >= 0; --index) {
            if (list.get(index).object.title === title)
                list.remove(index)
        }
    }

    // Gives the stack a list of its own again, empty, as a subscription that is set up does.
    function giveNewMediaList(stack: Stack) {
        stack.mediaList = stage.listMaker.createObject(stack)
    }

    // A stack of each kind with one post, named with `markup`: an object of the service's fields by their names.
    function addMarkedStacks(markup) {
        for (const [title, type] of [[markup.name, Application.StackType.User],
                                     [markup.hashtag, Application.StackType.Hashtag],
                                     [markup.track, Application.StackType.Music]])
            stage.addStack({ title, stackType: type }, [{ caption: markup.caption, author: markup.author }])
    }

    // The search's answer: each row an object of its type, title, avatar and number of posts.
    function suggest(rows) {
        stage.viewModel.suggestionsViewModel.answer(rows)
    }

    // Opens the menu where the pointer is, as its title's own menu does.
    function popUp(menu) {
        menu.popup()
    }
}
