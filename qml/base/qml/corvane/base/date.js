.pragma library

function isValid(date) {
    return date && date instanceof Date && !isNaN(date.getTime())
}
