import QtQuick 2.6
import "." as QmlVmx

// The second window's explode panel: the product's one.
QmlVmx.ExplodeToolPanel_vmx {
}
