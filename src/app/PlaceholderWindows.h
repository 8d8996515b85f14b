#pragma once

#include <QWidget>

// Stand-ins for the import, organizer and transfer windows until those
// windows are built: a plain window that says what will be here.
namespace snapwell {

class AppContext;

class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& caption, const QString& what);
};

class FloppyPlaceholder : public PlaceholderWindow {
    Q_OBJECT
public:
    explicit FloppyPlaceholder(AppContext&);
};

class OrganizerPlaceholder : public PlaceholderWindow {
    Q_OBJECT
public:
    explicit OrganizerPlaceholder(AppContext&);
};

class TransferPlaceholder : public PlaceholderWindow {
    Q_OBJECT
public:
    explicit TransferPlaceholder(AppContext&);
};

}  // namespace snapwell
