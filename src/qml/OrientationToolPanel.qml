import QtQuick 2.6
import "." as QmlVmx

// The second window's orientation panel: the product's one.
QmlVmx.OrientationToolPanel_vmx {
}
