import QtQuick 2.6
import "." as QmlVmx

// The on/off switch of the second window's option pages: the product's one.
QmlVmx.SwitchControl_vmx {
}
