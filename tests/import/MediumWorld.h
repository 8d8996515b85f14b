#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include "import/FormFloppy.h"
#include "import/ImportedMarksView.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"

namespace snapwell::test {

// A world with a camera medium on A: and the standard pictures folder C:\Pics,
// for the import window's tests.
struct MediumWorld {
    MediumWorld() { w.UseStandardSettings(); }

    QString A(const QString& relPath) const { return w.HostA() + "/" + relPath; }
    QString Pics(const QString& name = {}) const { return w.HostC() + "/Pics" + (name.isEmpty() ? "" : "/" + name); }
    void Put(const QString& relPath, const QByteArray& bytes) const { w.WriteFile("a/" + relPath, bytes); }

    template <class T>
    T* Control(FormFloppy* f, const char* name) const
    {
        return Child<T>(f, name);
    }

    // Lets a copy the window started run to its last message.
    static void WaitForImport(FormFloppy* f)
    {
        QElapsedTimer clock;
        clock.start();
        while (f->IsImportRunning() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(f->IsImportRunning());
    }

    // Lets the window's look at the destination (and the record of what a
    // copy brought) report.
    static void WaitForMarks(FormFloppy* f)
    {
        auto* view = f->findChild<ImportedMarksView*>();
        ASSERT_TRUE(view);
        QElapsedTimer clock;
        clock.start();
        while ((view->LookPending() || view->RecordPending()) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(view->LookPending() || view->RecordPending());
    }

    TestWorld w;
};

}  // namespace snapwell::test
