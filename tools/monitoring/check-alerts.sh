#!/usr/bin/env bash
# Checks the alert rules with promtool: their syntax, then their unit tests. Fails (never
# skips) when promtool is missing: it comes with Debian's prometheus package, which
# tools/setup.sh runtime installs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
promtool=${PROMTOOL:-$(command -v promtool || true)}
if [ -z "$promtool" ] || [ ! -x "$promtool" ]; then
  echo "FAIL promtool is missing: install Debian's prometheus package (tools/setup.sh runtime)" >&2
  exit 1
fi
cd "$here"
"$promtool" check rules trelwick-alerts.yml
"$promtool" test rules trelwick-alerts.test.yml
