// The main window's page: the view that the shell chooses, in one scrolling column.
import QtQuick
import "main"

Rectangle {
    id: page

    // Set by the page's logic once start-up is done; until then the window shows nothing.
    property QtObject shell: null
    readonly property string view: shell ? shell.view : ""
    readonly property Item focused: Window.activeFocusItem

    color: Theme.background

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
            width: Math.min(scroller.width - 32, page.view === "document" ? Theme.documentWidth
                : page.view === "signed-out" ? Theme.cardWidth : Theme.columnWidth)
            x: (scroller.width - width) / 2
            spacing: 24
            visible: page.view !== ""

            Loader {
                width: parent.width
                sourceComponent: page.view === "signed-in" ? signedIn : page.view === "signed-out" ? signedOut
                    : page.view === "document" ? documentPage : null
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

    Component {
        id: signedIn
        SignedInView {
            shell: page.shell
        }
    }

    Component {
        id: documentPage
        DocumentView {
            document: page.shell.documentPage
            onOpen: pageId => page.shell.showPage(pageId)
        }
    }

    Component {
        id: signedOut
        SignInCardView {
            card: page.shell.signInCard
        }
    }
}
