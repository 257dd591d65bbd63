#pragma once

#include "services.h"

#include <QObject>
#include <QPoint>

#include <optional>

class QDropEvent;
class QLineEdit;
class QMimeData;
class QWidget;

namespace vantrel {

class AppSuggestions;
class Form1;

// Files dropped onto the window: an application's desktop entry fills the two boxes as choosing
// it under Short Title does; any other executable fills Full Path, and an empty Short Title with
// its name. Taken on the editor panel, or on a launch button or the list, opening the panel.
class FileDrops : public QObject
{
    Q_OBJECT
public:
    FileDrops(Form1 &form, AppSuggestions &suggestions, const Services &services);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Place { None, Panel, OpensPanel };
    struct Dropped
    {
        std::optional<DesktopApp> app; // a desktop entry
        QString executable; // else the path of an executable file
    };

    std::optional<Dropped> dropped(const QMimeData *data) const;
    Place placeAt(QWidget *target, QPoint position) const;
    bool takes(QDropEvent *event, QWidget *target) const;
    void fill(const Dropped &what);

    Form1 &m_form;
    AppSuggestions &m_suggestions;
    Beeper &m_beeper;
    Applications &m_applications;
    Clock &m_clock;
    QWidget *m_client;
    QWidget *m_list;
    QWidget *m_notice;
    QLineEdit *m_title;
    QLineEdit *m_path;
    std::optional<Dropped> m_dragged; // what the drag over the window carries, if it is of use
};

} // namespace vantrel
