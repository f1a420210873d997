#!/usr/bin/env bash
# Signs a release package for the updater with minisign: writes <package>.minisig, whose trusted
# comment names the version the feed announces ("version:<version>"; the program refuses a
# package signed without it), and prints the signature file in base64, as the feed gives it.
#   ./scripts/sign-release.sh [-k secret key file] <package> [version]
# The key file may be given in PARLORA_SIGNING_KEY instead. It never enters this repository: a key
# inside the work tree that git would not ignore is refused. The version defaults to the one in
# the package's name (parlora-<version>-linux-<machine>.tar.gz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

key=${PARLORA_SIGNING_KEY:-}
if [ "${1:-}" = -k ]; then
  key=${2:?-k needs the secret key file}
  shift 2
fi
package=${1:?usage: sign-release.sh [-k secret key file] <package> [version]}
version=${2:-}
[ -n "$key" ] || { echo "no secret key: give -k FILE or set PARLORA_SIGNING_KEY" >&2; exit 2; }
[ -f "$key" ] || { echo "$key is not a file" >&2; exit 2; }
[ -f "$package" ] || { echo "$package is not a file" >&2; exit 2; }

real_key=$(realpath "$key")
case $real_key in
"$root"/*)
  if ! git -C "$root" check-ignore -q -- "$real_key"; then
    echo "$key lies in the repository: keep the secret key outside it" >&2
    exit 2
  fi
  ;;
esac

if [ -z "$version" ]; then
  name=$(basename "$package")
  version=${name#parlora-}
  version=${version%-linux-*}
  [ "$version" != "$name" ] || { echo "no version in the name $name: give it" >&2; exit 2; }
fi
# The program compares semantic versions; a leading v is allowed there too.
if ! [[ $version =~ ^v?[0-9]+\.[0-9]+\.[0-9]+([-+][0-9A-Za-z.+-]+)?$ ]]; then
  echo "'$version' is not a semantic version" >&2
  exit 2
fi

minisign -S -s "$key" -m "$package" -x "$package.minisig" \
  -t "timestamp:$(date +%s)"$'\t'"file:$(basename "$package")"$'\t'"version:$version" >&2
base64 -w0 "$package.minisig"
echo
