.pragma library

// 1234567 gives "1 234 567".
function numberWithSpaces(x) {
    return x.toString().replace(/(\d)(?=(\d{3})+$)/g, "$1 ")
}

function roundCount(count) {
    return count >= 1000 ? Math.ceil(count / 10) * 10 : count
}

// "999", "1.2k", "123k", "1.2m". Counts below collapseStart are written in full.
function countToString(count, collapseStart = 1000, addSpaces = false) {
    if (count < collapseStart)
        return addSpaces ? numberWithSpaces(count) : `${count}`

    const rounded = roundCount(count)
    if (rounded >= 1000000)
        return Math.floor(rounded / 100000) / 10 + "m"
    if (rounded >= 100000)
        return Math.floor(rounded / 1000) + "k"
    if (rounded >= 1000)
        return Math.floor(rounded / 100) / 10 + "k"
    return `${rounded}`
}

function uuidv4() {
    return "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, placeholder => {
        const digit = Math.floor(Math.random() * 16)
        return (placeholder === "x" ? digit : 8 + digit % 4).toString(16)
    })
}

function isEmail(text) {
    const word = /[^<>()\[\]\\.,;:\s@"]+/.source
    const address = /\[\d{1,3}(\.\d{1,3}){3}\]/.source
    const domain = /([a-zA-Z0-9-]+\.)+[a-zA-Z]{2,}/.source
    return new RegExp(`^(${word}(\\.${word})*|".+")@(${address}|${domain})$`).test(text)
}

// For a rich-text label. The text is taken as markup.
function highlightText(text, color) {
    return `<font color="${color}">${text}</font>`
}

// The words of a styled or rich text without its markup, as a screen reader reads them: "<b>alice</b> &amp; co"
// gives "alice & co".
function plainText(text) {
    const entities = { amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'", nbsp: " " }
    return String(text).replace(/<br\s*\/?>/gi, " ").replace(/<[^>]*>/g, "")
                       .replace(/&(amp|lt|gt|quot|apos|nbsp);/g, (match, name) => entities[name])
                       .replace(/&#(\d+);/g, (match, code) => String.fromCharCode(Number(code)))
}

// The text with each of its marks %1 to %9 replaced by the value of that number, all in one pass: a value that holds a
// mark itself, as a folder named "100%2" may, stands as it is, where a chain of arg() calls would fill it in turn.
function filled(text, ...values) {
    return String(text).replace(/%([1-9])/g, (mark, number) => number <= values.length ? values[number - 1] : mark)
}

// A text from outside (a name, a caption, a path) among the program's own words: between the marks that isolate its
// direction, so that a right-to-left override in it cannot turn the words around it.
function isolated(text) {
    return "\u2068" + text + "\u2069"
}

// The same, for a label of styled or rich text: escaped, so that its markup is shown as it stands.
function isolatedMarkup(text) {
    return isolated(text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"))
}
