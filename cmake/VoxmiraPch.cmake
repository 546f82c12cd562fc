# Precompiled Qt headers (VOXMIRA_PCH). Parsing Qt's headers is a large part
# of compiling any file here, so each header set is compiled once: by the
# platform library (the Qt modules every target has) and by the widget
# library (those and Qt Widgets); every other target reuses one of the two.
# The tests, compiled without the optimiser, have their own two donors
# (tests/support).
# A user of a set must have the same compile flags and at least the Qt
# modules of its donor; GCC's -Winvalid-pch (CMake adds it) with -Werror
# turns a mismatch into a build error rather than a silent slow build.
# Only Qt headers go in, so no file depends on them for its own includes
# (VOXMIRA_PCH=OFF builds the same).
set(VOXMIRA_PCH_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer>
  <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QJsonValue> <QList> <QMap> <QMutex> <QMutexLocker> <QObject> <QPointer>
  <QSettings> <QString> <QStringList> <QThread> <QTimer> <QUrl> <QVariant>
  <QVector> <QGuiApplication> <QImage> <QNetworkAccessManager> <QNetworkReply>
  <QNetworkRequest> <functional> <memory>)
set(VOXMIRA_PCH_WIDGETS ${VOXMIRA_PCH_CORE}
  <QApplication> <QDialog> <QLabel> <QMouseEvent> <QPainter> <QPixmap>
  <QPushButton> <QWidget>)

# voxmira_pch(<target> PRIVATE CORE|WIDGETS): compiles that set for the target.
# voxmira_pch(<target> FROM <donor>): reuses the donor's.
function(voxmira_pch target how what)
  if(NOT VOXMIRA_PCH)
    return()
  endif()
  if(how STREQUAL "FROM")
    target_precompile_headers(${target} REUSE_FROM ${what})
  else()
    set(headers)
    foreach(h IN LISTS VOXMIRA_PCH_${what})
      list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()
