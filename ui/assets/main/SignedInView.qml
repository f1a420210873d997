// The signed-in view: header, tab bar and the selected tab's screen, or the privacy settings page.
import QtQuick
import Parlora.Main as Logic
import "controls"

Column {
    id: view

    required property Logic.MainShell shell

    spacing: 16

    Header {
        width: parent.width
        onSignOut: view.shell.signOut()
    }

    UpdateBanner {
        width: parent.width
        model: view.shell.updateBanner
    }

    // A screen reader names the view at once; Tab goes on into the screen.
    Component.onCompleted: tabBar.focusSelected()

    TabBar {
        id: tabBar
        width: parent.width
        tabs: view.shell.tabs
        selected: view.shell.selectedTab
        onChosen: tab => view.shell.selectTab(tab)
    }

    LinkButton {
        visible: view.shell.privacySettingsShown
        text: "← Back"
        onClicked: view.shell.showPage("")
    }

    // The screen's view, made afresh with its view-model.
    Loader {
        id: screen

        // Changes together with the shell's screen view-model.
        readonly property string file: view.shell.screenView

        width: parent.width
        onFileChanged: setSource(file, { screen: view.shell.screen })
        Component.onCompleted: fileChanged()
    }
}
