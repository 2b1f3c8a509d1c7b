#include "core/base/LogScrub.h"

#include <QTextCodec>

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
        row("'ftp://joe:p@s/s:w@a' ftp://joe@a/b@c", "'ftp://***@a' ftp://***@a/b@c");
        row("https_proxy: 'joe:a@b@proxy:1' Proxy=http://a:1/",
            "https_proxy: '***@proxy:1' Proxy=http://a:1/");
        row("http://a/?b=1&api_key=x%20y&Token=z#c \"password\": \"x\"",
            "http://a/?b=1&api_key=***&Token=***#c \"password\": \"***\"");
        row("key=HKCU\\a unexpected token: a", "key=HKCU\\a unexpected token: a");
        row("backup_anna-m_1 ANNA-M~1 anna-m~", "backup_@user@_1 @user@ @user@~");
        row(R"(C:\users\Jo Ann Li\a C:/users/ALEXAN~1/a C:\users\Public\a users\Bo is)",
            R"(C:\users\@user@\a C:/users/@user@/a C:\users\Public\a users\@user@ is)");
        row("Anna Mayer, MAYER, ANNA; anna.mayer@a Annabel", "@user@, @user@; @user@@a Annabel");
    }
    void scrubs() {
        const LogScrub scrub(
            {{"/data/anna-m", "/mnt/disk/ann"}, "anna-m", "annas-big-machine.lan", "Anna Mayer"});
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

    void encodings() {
        const QString name = QString::fromUtf8("小王");
        const LogScrub scrub({{"/"}, name, "wine"});
        QCOMPARE(scrub.scrubbed(QByteArray("C:\\\xd0\xa1\xcd\xf5\\a")), QByteArray("C:\\@user@\\a"));
        const QString text = "err: C:\\" + name + "\\save/home/bo/!";
        for (const char* encoding : {"UTF-16LE", "UTF-16BE", "UTF-16"}) {
            const QByteArray bytes = QTextCodec::codecForName(encoding)->fromUnicode(text);
            QVERIFY2(scrub.scrubbed(bytes).endsWith("err: C:\\@user@\\save@home_dir@/!"), encoding);
            const QByteArray before(4096, 'x');
            QVERIFY2(scrub.scrubbed(before + bytes).endsWith("\\save@home_dir@/!"), encoding);
            QVERIFY2(!scrub.scrubbed(before + bytes).contains(bytes.mid(16, 4)), encoding);
        }
    }

    void namesThatAreWords() {
        const LogScrub scrub({{"/"}, "wine", "debian"});
        QCOMPARE(scrub.scrubbed(QString(R"(wine: C:\users\wine USER=wine /debian/)")),
                 QString(R"(wine: C:\users\@user@ USER=@user@ /debian/)"));
        QCOMPARE(LogScrub({{"/"}, "li", "pc"})
                     .scrubbed(QString("li /run/media/li/a /var/mail/li li@pc \"user\": \"li\" li-b@pc")),
                 QString("li /run/media/@user@/a /var/mail/@user@ @user@@pc \"user\": \"@user@\" li-b@pc"));
    }

    /// A pattern that looks again and again at the same text would stop at the matcher's limit.
    void longRuns() {
        for (const char* text :
             {"/", "\\", "%2F", "/home", "://a", "users\\", "://a:b@", "proxy=a@", "password=", "?key="})
            QVERIFY2(LogScrub({{"/data/anna-m"}, "bo", "pc-7"})
                         .scrubbed(QByteArray(text).repeated(1 << 18) + " /data/anna-m, users/bo")
                         .endsWith("@home_dir@, users/@user@"),
                     text);
    }
};

QTEST_GUILESS_MAIN(LogScrubTest)
#include "LogScrubTest.moc"
