import QtQuick 2.6
import "." as QmlVmx

// The second window's style panel: the product's one.
QmlVmx.StyleToolPanel_vmx {
}
