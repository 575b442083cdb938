import QtQuick 2.6
import "." as QmlVmx

// The icon strip of the second window's panels: the product's one.
QmlVmx.HorizontalListView_vmx {
}
