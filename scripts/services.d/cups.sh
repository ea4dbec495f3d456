# A private CUPS daemon with one PDF queue for the printing tests. Sourced by
# scripts/with-services. It runs from its own folders under a temp dir and
# listens only on a Unix socket there, so it never meets a system cupsd.
# Exports CUPS_SERVER (that socket), ZENTIL_TEST_PRINTER (the queue's name) and
# ZENTIL_TEST_PRINTER_OUT (the folder where each job lands as job-<id>.pdf).
# When cupsd cannot run here it says why on stderr and exports nothing; the
# tests that need the queue then skip.

zentil_cups_start() {
  local cupsd lpadmin
  cupsd="$(command -v cupsd || echo /usr/sbin/cupsd)"
  lpadmin="$(command -v lpadmin || echo /usr/sbin/lpadmin)"
  if [ ! -x "$cupsd" ] || [ ! -x "$lpadmin" ] || [ ! -d /usr/lib/cups/daemon ]; then
    echo "cups.sh: cupsd or lpadmin missing; printing tests skip the CUPS queue" >&2
    return 0
  fi
  local root
  root="$(mktemp -d /tmp/zentil-cups.XXXXXX)" || return 0
  chmod 755 "$root"
  mkdir -p "$root/conf" "$root/spool/tmp" "$root/state" "$root/cache" "$root/log" \
           "$root/bin/backend" "$root/out"
  ln -s /usr/lib/cups/daemon "$root/bin/daemon"
  ln -s /usr/lib/cups/filter "$root/bin/filter"
  ln -s /usr/lib/cups/cgi-bin "$root/bin/cgi-bin" 2>/dev/null || true

  # The queue's device: zentilpdf:/DIR stores each job's document, unchanged,
  # as DIR/job-<id>.pdf (the queue is raw, so the document is our PDF).
  cat >"$root/bin/backend/zentilpdf" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'file zentilpdf "Unknown" "Zentil test PDF folder"'; exit 0; fi
dir="${DEVICE_URI#zentilpdf:}"
out="$dir/job-$1.pdf"
if [ $# -ge 6 ]; then cat "$6" >"$out.part" || exit 1; else cat >"$out.part" || exit 1; fi
chmod 644 "$out.part" && mv "$out.part" "$out"
EOF
  # 0700: cupsd runs a backend it cannot read as others with root's rights,
  # which the output folder needs.
  chmod 0700 "$root/bin/backend/zentilpdf"

  cat >"$root/conf/cups-files.conf" <<EOF
ServerRoot $root/conf
ServerBin $root/bin
RequestRoot $root/spool
TempDir $root/spool/tmp
StateDir $root/state
CacheDir $root/cache
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
SystemGroup root
FileDevice No
EOF
  cat >"$root/conf/cupsd.conf" <<EOF
LogLevel warn
MaxLogSize 0
Listen $root/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
MaxJobs 0
PreserveJobFiles No
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

  "$cupsd" -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" \
    </dev/null >"$root/log/cupsd.out" 2>&1 &
  local pid=$!
  stops+=("kill $pid 2>/dev/null; sleep 0.3; rm -rf '$root'")

  local i
  for i in $(seq 1 50); do
    [ -S "$root/cups.sock" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -S "$root/cups.sock" ]; then
    echo "cups.sh: cupsd did not start ($(tail -n 3 "$root/log/error_log" "$root/log/cupsd.out" 2>/dev/null | tr '\n' ' ')); printing tests skip the CUPS queue" >&2
    return 0
  fi
  if ! CUPS_SERVER="$root/cups.sock" "$lpadmin" -p ZentilPDF -E -v "zentilpdf:$root/out" \
       >"$root/log/lpadmin.out" 2>&1; then
    echo "cups.sh: adding the test queue failed ($(tr '\n' ' ' <"$root/log/lpadmin.out")); printing tests skip the CUPS queue" >&2
    return 0
  fi
  export CUPS_SERVER="$root/cups.sock"
  export ZENTIL_TEST_PRINTER=ZentilPDF
  export ZENTIL_TEST_PRINTER_OUT="$root/out"
}

zentil_cups_start
unset -f zentil_cups_start
