.pragma library

function deviceDependentResource(resource, devicePixelRatio) {
    if (devicePixelRatio > 1.0)
        return resource.toString().replace(".png", "@2x.png").replace(".gif", "@2x.gif")
    return resource
}

function colorBrightness(c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b
}

function isDarkColor(background) {
    const color = Qt.darker(background, 1) // Turns a colour's name into a colour.
    const darkness = 1 - (0.299 * color.r + 0.587 * color.g + 0.114 * color.b)
    return color.a > 0 && darkness >= 0.2
}

function setAlpha(color, alpha) {
    return Qt.rgba(color.r, color.g, color.b, alpha)
}

// A factor of 1 gives c1, and 0 gives c2.
function mergeColors(c1, c2, factor) {
    const merge = channel => c1[channel] * factor + c2[channel] * (1 - factor)
    return Qt.rgba(merge("r"), merge("g"), merge("b"), merge("a"))
}

// The compositing step of a blend mode for one channel, whose values run from 0 to 255.
function alphaCompose(backdropAlpha, sourceAlpha, compositeAlpha, backdropColor, sourceColor, compositeColor) {
    const sourceShare = compositeAlpha > 0 ? sourceAlpha / compositeAlpha : 0
    const blended = Math.round((1 - backdropAlpha) * sourceColor + backdropAlpha * compositeColor)
    return (1 - sourceShare) * backdropColor + sourceShare * blended
}

// One channel, whose values run from 0 to 1.
function softLight(backdrop, source) {
    if (source <= 0.5)
        return backdrop - (1 - 2 * source) * backdrop * (1 - backdrop)
    const lightened = backdrop <= 0.25 ? ((16 * backdrop - 12) * backdrop + 4) * backdrop : Math.sqrt(backdrop)
    return backdrop + (2 * source - 1) * (lightened - backdrop)
}

// c2 on top of c1, as with "mix-blend-mode: soft-light" in CSS.
function softLightBlend(c1, c2) {
    const alpha = c1.a + c2.a - c1.a * c2.a
    const blend = channel => {
        const mixed = softLight(c1[channel], c2[channel])
        return alphaCompose(c1.a, c2.a, alpha, c1[channel] * 255, c2[channel] * 255, mixed * 255) / 255
    }
    return Qt.rgba(blend("r"), blend("g"), blend("b"), alpha)
}

// Where the text ends on the label's last line. A label does not tell, so a link is appended for a moment and
// looked for.
function findEndOfWrappedText(label) {
    if (label.lineCount === 1)
        return Qt.point(label.implicitWidth, 0)

    let end = Qt.point(0, 0)
    const findMarker = line => {
        if (!line.isLast)
            return
        for (let offset = 0; offset < label.width; ++offset) {
            if (label.linkAt(line.x + offset, line.y + line.height / 2)) {
                end = Qt.point(line.x + offset, line.y)
                return
            }
        }
    }

    const marker = "<a href='f'>█</a>"
    label.lineLaidOut.connect(findMarker)
    label.text += marker
    label.lineLaidOut.disconnect(findMarker)
    label.text = label.text.slice(0, -marker.length)
    return end
}

// Logs the items below root that have the active focus.
function debugFocus(root) {
    for (let index = 0; index < root.children.length; ++index) {
        const child = root.children[index]
        if (child.activeFocus)
            console.log(child, child.objectName)
        debugFocus(child)
    }
}
