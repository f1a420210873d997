// The main window's page: the view that the shell chooses, in one scrolling column.
import QtQuick
import Parlora.Main as Logic
import "main"
import "main/controls"

Rectangle {
    id: page

    // Set by the page's logic once start-up is done; until then the window shows nothing.
    property Logic.MainShell shell: null
    // The window's look: dark or light, and whether it may animate.
    property Logic.WindowAppearance appearance: null
    readonly property int view: shell ? shell.view : Logic.MainShell.Nothing
    readonly property Item focused: Window.activeFocusItem

    onViewChanged: view.show()

    color: Theme.background

    Binding {
        target: Theme
        property: "dark"
        value: page.appearance ? page.appearance.dark : false
    }

    Binding {
        target: Theme
        property: "reducedMotion"
        value: page.appearance ? page.appearance.reducedMotion : false
    }

    // Keeps the item that takes the keyboard focus in sight.
    onFocusedChanged: {
        if (!focused || !content.contains(focused.mapToItem(content, 0, 0)))
            return
        const top = focused.mapToItem(content, 0, 0).y + content.y
        if (top < scroller.contentY)
            scroller.contentY = Math.max(0, top - 16)
        else if (top + focused.height > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height, top + focused.height - scroller.height + 16)
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Connections {
            target: page.shell
            function onScrollToTop() {
                scroller.contentY = 0
            }
        }

        Column {
            id: content

            y: 24
            width: Math.min(scroller.width - 32, page.view === Logic.MainShell.Document ? Theme.documentWidth
                : page.view === Logic.MainShell.SignedOut ? Theme.cardWidth : Theme.columnWidth)
            x: (scroller.width - width) / 2
            spacing: 24
            visible: page.view !== Logic.MainShell.Nothing

            // The signed-in view holds its own, below its header.
            UpdateBanner {
                width: parent.width
                model: page.view === Logic.MainShell.SignedOut ? page.shell.updateBanner : null
            }

            // Only the shown view's types are loaded.
            Loader {
                id: view

                width: parent.width

                function show() {
                    // The shell makes the card and the document afresh for each showing.
                    if (page.view === Logic.MainShell.Nothing)
                        source = ""
                    else
                        setSource("main/" + page.shell.viewFile, { shell: page.shell })
                }
            }

            Footer {
                width: parent.width
                notice: page.shell ? page.shell.footerNotice : ""
                links: page.shell ? page.shell.footerLinks : []
                onOpen: pageId => page.shell.showPage(pageId)
            }
        }
    }

    Rectangle {
        anchors.right: parent.right
        y: scroller.visibleArea.yPosition * scroller.height
        width: 4
        height: scroller.visibleArea.heightRatio * scroller.height
        radius: 2
        color: Theme.muted
        opacity: 0.4
        visible: scroller.visibleArea.heightRatio < 1
    }
}
