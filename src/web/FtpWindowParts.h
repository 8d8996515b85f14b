#pragma once

#include <QString>

// Small pieces the upload and maintenance windows share.
namespace snapwell {

class AppContext;

// Shows the tip window with a title and a text.
void ShowFtpTip(AppContext& ctx, const QString& title, const QString& text);

}  // namespace snapwell
