#include "BareStack.h"

#include <SubscriptionDownloader/stacks/StackLine.h>

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace SubscriptionDownloader::ViewModel;

using Stack = test::BareStack;

/// Stacks join and leave at random, from the front mostly, as runs end their turns, and anywhere, as stacks are
/// stopped: many times the room of the line's first tickets, so that it gives them out again and again. After each
/// step every stack's place is the one that a walk of the order of joining gives.
TEST(StackLine, everyStackKnowsThePlaceThatItsOrderOfJoiningGivesItThroughEveryJoinAndLeave)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::vector<std::unique_ptr<Stack>> stacks(300);
        for (auto& stack : stacks)
            stack = std::make_unique<Stack>();
        StackLine line;
        std::vector<Stack*> walked;
        for (int step = 0; step < 5000; ++step) {
            Stack* chosen = stacks[random() % stacks.size()].get();
            const auto found = std::ranges::find(walked, chosen);
            const bool front = random() % 3 == 0 && !walked.empty();
            if (front) {
                line.leave(walked.front());
                walked.erase(walked.begin());
            } else if (found == walked.end()) {
                line.join(chosen);
                walked.push_back(chosen);
            } else {
                line.leave(chosen);
                walked.erase(found);
            }
            ASSERT_EQ(line.size(), qsizetype(walked.size())) << "step " << step;
            for (std::size_t index = 0; index < stacks.size(); ++index) {
                const auto place = std::ranges::find(walked, stacks[index].get());
                const int expected = place == walked.end() ? 0 : int(place - walked.begin()) + 1;
                ASSERT_EQ(stacks[index]->placeInLine(), expected) << "step " << step << ", stack " << index;
            }
        }
        // A stack joins once, and a stack that is not in line leaves nothing.
        line.clear();
        line.join(stacks[0].get());
        line.join(stacks[0].get());
        line.leave(stacks[1].get());
        EXPECT_EQ(line.size(), 1);
        EXPECT_EQ(stacks[0]->placeInLine(), 1);
    }
}

/// A view that shows a stack's place follows it as those ahead leave, whether it watched before the stack joined or
/// began to watch after; a stack that leaves is told at once; a stack freed in line leaves it.
TEST(StackLine, aViewOfAPlaceFollowsItAndAFreedStackLeavesTheLine)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property QtObject stack; property int place: stack ? "
                      "stack.placeInLine : -1 }",
                      QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    const auto view = [&](Stack& stack) {
        std::unique_ptr<QObject> shown(component.create());
        shown->setProperty("stack", QVariant::fromValue<QObject*>(&stack));
        return shown;
    };

    StackLine line;
    Stack first;
    Stack second;
    Stack third;
    const std::unique_ptr<QObject> secondShown = view(second);
    line.join(&first);
    line.join(&second);
    line.join(&third);
    const std::unique_ptr<QObject> thirdShown = view(third);
    line.announcePlaces();
    EXPECT_EQ(secondShown->property("place").toInt(), 2);
    EXPECT_EQ(thirdShown->property("place").toInt(), 3);

    line.leave(&first);
    line.announcePlaces();
    EXPECT_EQ(secondShown->property("place").toInt(), 1);
    EXPECT_EQ(thirdShown->property("place").toInt(), 2);

    line.leave(&second);
    EXPECT_EQ(secondShown->property("place").toInt(), 0) << "a stack that leaves is not told";
    {
        auto freed = std::make_unique<Stack>();
        line.join(freed.get());
        EXPECT_EQ(freed->placeInLine(), 2);
    }
    EXPECT_EQ(line.size(), 1);
    Stack fourth;
    line.join(&fourth);
    EXPECT_EQ(fourth.placeInLine(), 2);
}

} // namespace
