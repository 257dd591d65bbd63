/*
 * Presents the client area to assistive technology with the controls shown on it as its accessible
 * children. Counts, children and indexes all come from a fresh shownControls() call, so an index
 * holds only until a control is shown, hidden or reordered.
 */
#include "clientarea.h"

#include <QAccessibleWidget>
#include <QFocusFrame>

namespace vantrel {

namespace {

class ClientAreaAccessible : public QAccessibleWidget
{
public:
    explicit ClientAreaAccessible(ClientArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    int childCount() const override { return int(area()->shownControls().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList shown = area()->shownControls();
        if (index < 0 || index >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An interface may stand for no widget, so this is checked before the cast.
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(area()->shownControls().indexOf(static_cast<QWidget *>(child->object())));
    }

private:
    ClientArea *area() const { return static_cast<ClientArea *>(widget()); }
};

QAccessibleInterface *clientAreaAccessible(const QString &className, QObject *object)
{
    // Qt tries the object's own class name, then its base classes' names, so subclasses match too.
    if (className == QLatin1String(ClientArea::staticMetaObject.className()))
        return new ClientAreaAccessible(static_cast<ClientArea *>(object));
    return nullptr;
}

} // namespace

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
    // Static, so the factory is installed once however many areas are made.
    static const bool factoryInstalled = (QAccessible::installFactory(clientAreaAccessible), true);
    Q_UNUSED(factoryInstalled);
}

QWidgetList ClientArea::shownControls() const
{
    QWidgetList shown;
    for (QObject *child : children()) {
        // Testing isHidden() rather than isVisible() keeps controls listed while the window itself
        // is not shown.
        auto *control = qobject_cast<QWidget *>(child);
        // The focus frame only marks the focused control; it is no control of its own.
        if (control && !control->isWindow() && !control->isHidden()
            && !qobject_cast<QFocusFrame *>(control))
            shown.append(control);
    }
    return shown;
}

} // namespace vantrel
