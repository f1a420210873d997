#!/usr/bin/env bash
# Makes the keys of the update tests once per build folder: a minisign key pair that signs the test
# packages, a certificate authority and the 127.0.0.1 server certificate it signs for the feed.
# ./make-update-keys.sh <folder>
set -euo pipefail
folder=$1
[ -f "$folder/minisign.pub.base64" ] && exit 0
mkdir -p "$folder"
cd "$folder"
minisign -G -W -f -p minisign.pub -s minisign.key >/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 -subj "/CN=Parlora test authority" \
  -keyout ca.key -out ca.pem 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \
  -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 -extfile server.ext \
  -out server.pem 2>/dev/null
base64 -w0 minisign.pub >minisign.pub.base64
