import QtQuick
import QtQuick.Controls.Material
import Mirvo

// Two links to the legal pages, wrapping when narrow.
Flow {
    id: links

    LegalLinksModel {
        id: model
    }

    Button {
        objectName: "privacyPolicyLink"
        flat: true
        text: "Datenschutzerklärung"
        font.pixelSize: 12
        font.capitalization: Font.MixedCase
        leftPadding: 8
        rightPadding: 8
        topPadding: 0
        bottomPadding: 0
        topInset: 0
        bottomInset: 0
        implicitHeight: 36
        onClicked: model.openPrivacyPolicy()
    }
    Button {
        objectName: "imprintLink"
        flat: true
        text: "Impressum"
        font.pixelSize: 12
        font.capitalization: Font.MixedCase
        leftPadding: 8
        rightPadding: 8
        topPadding: 0
        bottomPadding: 0
        topInset: 0
        bottomInset: 0
        implicitHeight: 36
        onClicked: model.openImprint()
    }
}
