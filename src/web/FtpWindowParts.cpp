#include "web/FtpWindowParts.h"

#include "app/AppContext.h"
#if __has_include("app/frmTip.h")
#include "app/frmTip.h"
#define SNAPWELL_HAS_TIP_WINDOW 1
#endif

namespace snapwell {

void ShowFtpTip(AppContext& ctx, const QString& title, const QString& text)
{
#ifdef SNAPWELL_HAS_TIP_WINDOW
    frmTip::ShowTip(ctx, text, title);
#else
    ctx.prompter.Message(text, title);
#endif
}

}  // namespace snapwell
