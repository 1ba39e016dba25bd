#pragma once
// Taking managed widgets out of the tree. gtkmm keeps a managed widget alive after a plain
// remove(), so a screen that rebuilds by removing its children would keep every old copy.

namespace Gtk {
class Container;
class Widget;
} // namespace Gtk

namespace qv {

// Takes a managed widget out of its parent and frees it.
void destroyWidget(Gtk::Widget& widget);
// Frees every child of the container.
void destroyChildren(Gtk::Container& container);

} // namespace qv
