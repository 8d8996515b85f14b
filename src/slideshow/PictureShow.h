#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "slideshow/SlideShowLayout.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace snapwell {

class AppContext;
class ImageBox;
class JobThread;
struct FolderListing;

// What the organizer hands over when it opens the show: the folder shown.
struct SlideShowRequest {
    QString folder;  // program path
};

// The slide show: the pictures of one folder one after another, each fitted
// into the picture area, with a pause between them. The show runs from
// timers, so the window stays usable and may be closed at any moment.
class PictureShow : public QWidget {
    Q_OBJECT
public:
    explicit PictureShow(AppContext& ctx, SlideShowRequest request = {});

    // The folder this show plays, as it was opened for.
    const QString& Folder() const { return m_request.folder; }
    ~PictureShow() override;

    static constexpr double kTwipsPerPixel = 15.0;

    bool Running() const { return m_running; }
    // A start is reading the folder's names (beside the window).
    bool Listing() const { return m_listing != nullptr; }
    const SlideShowLayout& Layout() const { return m_layout; }

    void Form_Load();
    // Lays the window out for a screen's available area (device-independent
    // pixels) and places it there.
    void LayOutForScreen(const QRect& available);
    void Command2_Click();  // GO!
    void Command4_Click();  // stop
    void Command1_Click();  // close
    void Form_Escape();     // Esc: stops the show and closes the window

    // Fits and loads one picture (program path); reports its own errors.
    void ShowPicture(const QString& programPath);

signals:
    // A picture was shown (or failed) and painted; for benchmarks and tests.
    void PictureShown(const QString& name);
    // The show ended: by its last picture (true) or by the stop value (false).
    void ShowEnded(bool completed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlaceControls();
    // Sizes and loads one picture into the area; throws ErrorException.
    void FitPicture(const QString& hostPath);
    void Listing_Finished(const FolderListing& listing);
    void NextPicture();
    void CheckPause();
    void StopShow();
    void EndShow();
    void ResetPicture();

    AppContext& m_ctx;
    const SlideShowRequest m_request;

    SlideShowLayout m_layout;
    QString m_folder;
    QString m_shownHostPath;  // the picture on display, fitted again on a resize
    QStringList m_list;
    int m_next = 0;
    bool m_running = false;
    bool m_pausing = false;
    QElapsedTimer m_clock;
    qint64 m_pauseEndMs = 0;
    QTimer m_tick;
    std::unique_ptr<JobThread> m_listing;  // GO!: the folder's names being read

    QPushButton* Command2 = nullptr; // "GO!"
    QPushButton* Command4 = nullptr; // pause and resume
    QPushButton* Command1 = nullptr; // "Close"
    QLineEdit* TimeDelay = nullptr; // seconds between pictures
    QLabel* Label1 = nullptr; // "Delay:"
    QLabel* Label2 = nullptr; // "seconds"
    QLabel* ShowFileName = nullptr; // name of the picture shown
    QLabel* lblTheEnd = nullptr; // "The End"
    QFrame* PicBox = nullptr; // frame of the picture
    ImageBox* Picshow = nullptr; // the picture, upright and fitted
};

}  // namespace snapwell
