#pragma once

#include <QString>
#include <QTemporaryDir>

// A private CUPS server for the print tests (tools/cups-pdf-queue.sh):
// cupsd in a temporary folder of its own, CUPS_SERVER pointing at it, and
// on request a PDF queue made the default, whose jobs arrive as PDF files.
namespace snapwell::test {

class CupsPdfServer {
public:
    // Starts cupsd; Unavailable() tells why when it cannot run here.
    CupsPdfServer();
    ~CupsPdfServer();  // stops our cupsd by its process id
    CupsPdfServer(const CupsPdfServer&) = delete;
    CupsPdfServer& operator=(const CupsPdfServer&) = delete;

    const QString& Unavailable() const { return m_unavailable; }
    // Adds the PDF queue and makes it the default; the reason when it cannot.
    QString AddPdfQueue(const QString& name);
    bool RemoveQueue(const QString& name);
    // The PDF file of the next finished job (one not returned before), or
    // empty when none arrives within the time.
    QString WaitForPdf(int timeoutMs = 120000);

private:
    QString Script() const;
    QTemporaryDir m_dir;
    QString m_unavailable;
    bool m_started = false;
    QStringList m_seen;
};

}  // namespace snapwell::test
