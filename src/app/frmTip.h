#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace snapwell {

class AppContext;
class HotSpot;

// The one small window every help icon opens.
class frmTip : public QWidget {
    Q_OBJECT
public:
    explicit frmTip(AppContext& ctx);

    // Load and show the window, then set the tip text and the title.
    static frmTip* ShowTip(AppContext& ctx, const QString& text, const QString& title);

    // Our tip picture (a light bulb).
    static QPixmap TipPicture(int size);

public slots:
    void cmdOK_Click();
    void lbl_GotoWeb_FAQ_Click();
    void lbl_GotoWeb_Update_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& ctx;
    QLabel* Label1_0 = nullptr; // "A Tip to Help You Out..."
    QLabel* Label1_1 = nullptr; // "There is More Help and FAQ's at the Website!"
    QLabel* lblTipText = nullptr; // the tip
    HotSpot* lbl_GotoWeb_FAQ = nullptr; // "Click to Read Frequently Asked Questions"
    HotSpot* lbl_GotoWeb_Update = nullptr; // "Check for an Updated Version of SNAPWELL"
    QLabel* Picture1 = nullptr; // tip picture
    QPushButton* cmdOK = nullptr; // "OK"
};

}  // namespace snapwell
