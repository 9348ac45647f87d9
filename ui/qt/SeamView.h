#pragma once

#include <QWidget>

#include "ui/SeamEditor.h"

// One seam at its fixed zoom: the frames up to the seam left of the middle, the frames from
// it on to the right. The loop's seam also draws what follows the loop end over the right
// half, so that a mismatch shows at once.
class SeamView final : public QWidget {
public:
    enum class Seam { Intro, Loop };

    SeamView(const SeamEditor& editor, Seam seam, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SeamEditor& editor_;
    Seam seam_;
};
