#pragma once
// The tool row's one status line, shared by what the window has to say beside its controls: the active
// selection and what the last export wrote. Its parts are shown in a fixed order, joined by " · "; a text
// longer than the label is elided at its end, and the whole text is the label's tool tip.
// The folder an export wrote into can be opened from it: a click on the label or its context action
// "Ordner öffnen" hands it to the desktop (QDesktopServices); a folder that is gone or that the desktop
// cannot open is said in the label instead of what the export wrote.
#include <QAction>
#include <QLabel>
#include <QString>
#include <array>

namespace qrt {

enum class TStatusPart { Selection, LastExport };

class TStatusLabel : public QLabel {
public:
    explicit TStatusLabel(QWidget* parent = nullptr);

    void SetPart(TStatusPart part, const QString& text);
    // Every part, joined; text() is what fits of it.
    QString FullText() const;
    // From now on the label keeps the distance to its parent's right edge that it has at the parent's
    // designed width, growing with a wider parent and never narrower than it is now (its designed place).
    void FollowRightEdge(int designedParentWidth);

    // The folder the last export wrote into; empty: none to open.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    void OpenFolder();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowFitted();

    std::array<QString, 2> parts_;
    int rightMargin_ = -1; // -1: the label keeps its width
    int designedWidth_ = 0;
    QString folder_;
    QAction* openFolder_ = nullptr;
};

} // namespace qrt
