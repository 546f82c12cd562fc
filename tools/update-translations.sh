#!/bin/sh
# Brings the view-language catalogues translations/*.ts up to date with the
# texts of the sources (tr(), QCoreApplication::translate, QT_TRANSLATE_NOOP
# and every .ui file under src/). New texts arrive unfinished; texts gone from
# the sources stay as "vanished", keeping their translation for a return.
#
#   tools/update-translations.sh [catalogue.ts...]
#
# Without arguments it updates the three tracked catalogues. LUPDATE names
# the lupdate of Qt 5 when the one on the PATH is not it.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-}
if [ -z "$lupdate" ]; then
    for candidate in lupdate-qt5 /usr/lib/qt5/bin/lupdate lupdate; do
        if command -v "$candidate" >/dev/null 2>&1; then
            lupdate=$candidate
            break
        fi
    done
fi
[ -n "$lupdate" ] || { echo "update-translations: no lupdate found (set LUPDATE)" >&2; exit 1; }

if [ "$#" -eq 0 ]; then
    set -- "$root/translations/lang_Zh.ts" "$root/translations/lang_Zh_Tw.ts" "$root/translations/lang_Jp.ts"
fi

# tr1600 is the main window's shorthand for its own context. No guessed
# translations: a text that stays as written must stay empty. No source
# locations: lines that move would otherwise touch every catalogue.
cd "$root"
exec "$lupdate" -locations none -disable-heuristic sametext -disable-heuristic similartext -tr-function-alias tr+=tr1600 -recursive src -ts "$@"
