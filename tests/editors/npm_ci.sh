#!/usr/bin/env bash
# Installs the grammar test runner from the committed lock file into a folder of the build,
# once for each version of the lock file.
#   npm_ci.sh FOLDER
set -eu
here=$(cd "$(dirname "$0")" && pwd)
folder=$1
mkdir -p "$folder"
if cmp -s "$here/package-lock.json" "$folder/installed-lock.json" &&
    [ -x "$folder/node_modules/.bin/vscode-tmgrammar-test" ]; then
    exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$folder/"
(cd "$folder" && npm ci --no-audit --no-fund)
cp "$here/package-lock.json" "$folder/installed-lock.json"
