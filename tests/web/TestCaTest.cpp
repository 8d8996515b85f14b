/*
 * Checks that TestCa makes a server certificate that openssl accepts only for the address it names
 * and only against its own authority, and that TrustCa sets SNAPWELL_CA_FILE for its lifetime and
 * then restores what was there before, even when nested.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "support/TestCa.h"

using namespace snapwell::test;

namespace {

// openssl's own verdict on a server certificate for a host, given a CA file.
bool Verifies(const QString& caFile, const QString& cert, const QString& ip)
{
    QProcess p;
    // openssl exits 0 only when the chain reaches the given CA file and, with -verify_ip, the
    // certificate names that address. A start failure, a crash or a run longer than 30 seconds
    // also counts as not verified.
    p.start("openssl", {"verify", "-CAfile", caFile, "-verify_ip", ip, cert});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

TEST(TestCaTest, IssuesAServerCertificateOnlyItsOwnAuthorityVouchesFor)
{
    TestCa ca;
    ASSERT_TRUE(ca.Ok()) << ca.Error().toStdString();
    EXPECT_TRUE(Verifies(ca.CaFile(), ca.CertFile(), "127.0.0.1"));
    EXPECT_FALSE(Verifies(ca.CaFile(), ca.CertFile(), "127.0.0.2")) << "the name must matter";

    TestCa other;
    ASSERT_TRUE(other.Ok()) << other.Error().toStdString();
    EXPECT_FALSE(Verifies(other.CaFile(), ca.CertFile(), "127.0.0.1")) << "each authority is its own";

    // The argument replaces the default subject name, so a certificate naming a DNS name must fail
    // a check for 127.0.0.1.
    TestCa elsewhere("DNS:mail.example.org");
    ASSERT_TRUE(elsewhere.Ok()) << elsewhere.Error().toStdString();
    EXPECT_FALSE(Verifies(elsewhere.CaFile(), elsewhere.CertFile(), "127.0.0.1"));
}

TEST(TestCaTest, TrustCaSetsTheVariableForItsLifetimeOnly)
{
    // Clearing the variable first lets the last check prove that TrustCa returns to the unset
    // state, not to a value left by another test.
    qunsetenv("SNAPWELL_CA_FILE");
    {
        TrustCa trust("/tmp/a.pem");
        EXPECT_EQ(qgetenv("SNAPWELL_CA_FILE"), "/tmp/a.pem");
        {
            TrustCa inner("/tmp/b.pem");
            EXPECT_EQ(qgetenv("SNAPWELL_CA_FILE"), "/tmp/b.pem");
        }
        // Leaving the inner scope puts back the outer value, not an unset variable.
        EXPECT_EQ(qgetenv("SNAPWELL_CA_FILE"), "/tmp/a.pem");
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("SNAPWELL_CA_FILE"));
}
