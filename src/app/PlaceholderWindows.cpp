/*
 * Builds a plain top-level window with a caption and one centered, word-wrapped text; the
 * organizer variant fixes both texts and ignores the context it receives.
 */
#include "app/PlaceholderWindows.h"

#include <QLabel>
#include <QVBoxLayout>

namespace snapwell {

PlaceholderWindow::PlaceholderWindow(const QString& caption, const QString& what)
{
    setWindowTitle(caption);
    auto* text = new QLabel(what, this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* box = new QVBoxLayout(this);
    box->addWidget(text);
    resize(360, 160);
}

OrganizerPlaceholder::OrganizerPlaceholder(AppContext&)
    : PlaceholderWindow(QStringLiteral("View Edit Organize"), QStringLiteral("The organizer opens here."))
{
}

}  // namespace snapwell
