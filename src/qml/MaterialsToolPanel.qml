import QtQuick 2.6
import "." as QmlVmx

// The second window's materials panel: the product's one.
QmlVmx.MaterialsToolPanel_vmx {
}
