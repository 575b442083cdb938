import QtQuick 2.6
import "." as QmlVmx

// The second window's section panel: the product's one.
QmlVmx.SectionToolPanel_vmx {
}
