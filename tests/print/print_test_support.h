// What the printed-sheet tests share: the recording desktop services, the
// build's bin/ folder, and a copy of a written PDF kept in the build tree for
// looking at.
#pragma once

#include "tests/desktop/recording_services.h"
#include "tests/test_paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace dorv::testing {

// A copy in the build tree's "print-samples", to render and look at.
inline void KeepForLooking(const QString &pdf, const QString &name) {
    const QString folder = QString::fromStdString((BinDir().parent_path() / "print-samples").string());
    QDir().mkpath(folder);
    QFile::remove(QDir(folder).filePath(name));
    QFile::copy(pdf, QDir(folder).filePath(name));
}

}  // namespace dorv::testing
