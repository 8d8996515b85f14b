#pragma once

#include <QWidget>

// Stand-ins for the organizer window until those
// windows are built: a plain window that says what will be here.
namespace snapwell {

class AppContext;

class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& caption, const QString& what);
};

class OrganizerPlaceholder : public PlaceholderWindow {
    Q_OBJECT
public:
    explicit OrganizerPlaceholder(AppContext&);
};

}  // namespace snapwell
