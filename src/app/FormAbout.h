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
    QLabel* Label6_0 = nullptr; // "SNAPWELL Digital Camera Software"
    QLabel* Label6_1 = nullptr; // "Written by " and the author
    QLabel* Label6_2 = nullptr; // "Created for Relatives, Used by the World!"
    QLabel* VerInfo = nullptr; // program version
    QGroupBox* Frame3 = nullptr; // "FREEWARE"
    QLabel* Label5 = nullptr; // the request for a donation
    HotSpot* lbl_DonateInstruct = nullptr; // "Click Here for Donation Instructions"
    HotSpot* Image1 = nullptr; // picture; a click opens the web site
    QPushButton* Command1 = nullptr; // "E-Mail the Author"
    QPushButton* Command2 = nullptr; // "Tell-A-Friend"
    QPushButton* Command3 = nullptr; // "Close"
};

}  // namespace snapwell
