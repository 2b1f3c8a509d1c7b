#include "core/base/LogScrub.h"

#include "support/Table.h"

class LogScrubTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrubs_data() {
        const TestSupport::Table<QString> row("scrubbed");
        const QString home = "@home_dir@/x";
        row("/data/Anna-M/x", home);
        row("file:///data/anna-m/x", "file:@home_dir@/x");
        row("/mnt/disk/ann/x", home);
        row("/data/anna-ma/x", "/data/anna-ma/x");
        row(R"(Z:\data\anna-m\x L"\\?\unix\data\anna-m")", R"(Z:@home_dir@\x L"\\?\unix@home_dir@")");
        row(R"("z:\\\\data\\\\anna-m\\\\x" \/data\/anna-m)", R"("z:@home_dir@\\\\x" @home_dir@)");
        row("%2Fdata%2fanna-m%2Fx %252Fdata%252Fanna-m", "@home_dir@%2Fx @home_dir@");
        row("/home/b.ob-2/x, /home/%C3%A9va%2Fx", "@home_dir@/x, @home_dir@%2Fx");
        row(R"(C:\users\anna-m\x c:\\users\\ANNA-M\\ users%5Canna-m)",
            R"(C:\users\@user@\x c:\\users\\@user@\\ users%5C@user@)");
        row("anna-max joanna-m {\"a\":\"b\\nanna-m\"}", "anna-max joanna-m {\"a\":\"b\\n@user@\"}");
        row("on ANNAS-BIG-MACHI, annas-big-machine annas-big-machine.lan!", "on @host@, @host@ @host@!");
        row("http://joe:pass%40w@proxy:80/", "http://***@proxy:80/");
    }
    void scrubs() {
        const LogScrub scrub({{"/data/anna-m", "/mnt/disk/ann"}, "anna-m", "annas-big-machine.lan"});
        QTEST(scrub.scrubbed(QString(QTest::currentDataTag())), "scrubbed");
    }

    void chineseNames() {
        const QString name = QString::fromUtf8("张 É");
        const LogScrub scrub({{"/data/" + name}, name, "wine"});
        const QString texts = QString::fromUtf8(
            "/data/张 É|\\\\data\\\\\\5f20 \\00c9|\\data\\\\u5f20 \\u00C9|"
            "/data/%E5%BC%A0%20%C3%89|/data/张 é");
        for (const QString& text : texts.split('|'))
            QVERIFY2(scrub.scrubbed(text).endsWith("@home_dir@"), qPrintable(scrub.scrubbed(text)));
        const QByteArray kept = QByteArray("\xd6\xd0\0\xff err:wine ", 14);
        QCOMPARE(scrub.scrubbed(kept + name.toUtf8()), kept + "@user@");
    }

    void namesThatAreWords() {
        const LogScrub scrub({{"/"}, "wine", "debian"});
        QCOMPARE(scrub.scrubbed(QString(R"(wine: C:\users\wine USER=wine /debian/)")),
                 QString(R"(wine: C:\users\@user@ USER=@user@ /debian/)"));
    }

    /// A pattern that looks again and again at the same text would stop at the matcher's limit.
    void longRuns() {
        for (const char* text : {"/", "\\", "%2F", "/home", "://a", "users\\"})
            QVERIFY(LogScrub({{"/data/anna-m"}, "bo", "pc-7"})
                        .scrubbed(QByteArray(text).repeated(1 << 18) + "/data/anna-m users/bo")
                        .endsWith("@home_dir@ users/@user@"));
    }
};

QTEST_GUILESS_MAIN(LogScrubTest)
#include "LogScrubTest.moc"
