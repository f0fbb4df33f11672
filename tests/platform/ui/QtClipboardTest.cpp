// The Qt clipboard behind platform/os's interface, on the offscreen platform's own clipboard.
#include "platform/ui/QtClipboard.h"
#include "platform/os/Clipboard.h"
#include "support/UiTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qrt::test {
namespace {

TEST(QtClipboard, TakesThePlainTextAsItIs) {
    App<TApplication>();
    TClipboardWriter previous = SetClipboardWriter({});
    EXPECT_FALSE(HasClipboard());
    InstallQtClipboard();
    EXPECT_TRUE(HasClipboard());
    const QString text = QStringLiteral("ID;V0\r\n1;\"ä;b\";\r\n\t2;\r\n");
    SetClipboardText(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    SetClipboardWriter(std::move(previous));
}

} // namespace
} // namespace qrt::test
