#pragma once
// The tool row's one status line, shared by what the window has to say beside its controls: the active
// selection and what the last export wrote. Its parts are shown in a fixed order, joined by " · "; a text
// longer than the label is elided at its end, and the whole text is the label's tool tip.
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFitted();

    std::array<QString, 2> parts_;
};

} // namespace qrt
