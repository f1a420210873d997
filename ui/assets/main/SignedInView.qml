// The signed-in view: header, tab bar and the selected tab's screen, or the privacy settings page.
import QtQuick

Column {
    id: view

    required property QtObject shell

    spacing: 16

    Header {
        width: parent.width
        onSignOut: view.shell.signOut()
    }

    TabBar {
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

    ScreenPlaceholder {
        width: parent.width
        title: view.shell.privacySettingsShown ? "Privacy Settings"
            : view.shell.tabs.find(tab => tab.id === view.shell.selectedTab).label
    }
}
