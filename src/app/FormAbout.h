#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace snapwell {

class AppContext;
class HotSpot;
class ImageBox;

// Version, system, credits, feedback and donation links.
class FormAbout : public QWidget {
    Q_OBJECT
public:
    explicit FormAbout(AppContext& ctx);

    // The lines of VerInfo: the program's version and date, and the running system.
    static QString VersionText(const AppContext& ctx);
    // Our own picture for Image1.
    static QPixmap DonationPicture(const QSize& size);

public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Image1_Click();
    void lbl_DonateInstruct_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& ctx;
    QLabel* Label6_0 = nullptr;
    QLabel* Label6_1 = nullptr;
    QLabel* Label6_2 = nullptr;
    QLabel* VerInfo = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label5 = nullptr;
    HotSpot* lbl_DonateInstruct = nullptr;
    HotSpot* Image1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
};

}  // namespace snapwell
