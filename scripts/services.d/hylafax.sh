# A private HylaFAX server for the fax tests: faxq and hfaxd on a spool of
# their own under a temp dir (a copy of the installed /var/spool/hylafax, with
# /etc/hylafax copied into its etc/, which the package leaves empty), hfaxd
# listening only on 127.0.0.1 on a free port. Sourced by scripts/with-services.
# It needs no modem: a job waits in the queue, where faxstat finds it.
# Exports ZENTIL_TEST_HYLAFAX (host:port, for sendfax -h and faxstat -h) and
# ZENTIL_TEST_HYLAFAX_SPOOL (the spool folder). When HylaFAX is not installed
# or the tests do not run as root (hfaxd changes to the fax user), it says why
# on stderr and exports ZENTIL_TEST_HYLAFAX_SKIP with the reason; when it is
# installed but does not start, ZENTIL_TEST_HYLAFAX_FAILED, which fails the
# test that needs it. It installs nothing (scripts/install-deps does).

zentil_hylafax_not_here() {
  echo "hylafax.sh: $1; the HylaFAX test skips" >&2
  export ZENTIL_TEST_HYLAFAX_SKIP="$1"
}

zentil_hylafax_failed() {
  echo "hylafax.sh: $1" >&2
  export ZENTIL_TEST_HYLAFAX_FAILED="$1"
}

zentil_hylafax_start() {
  unset ZENTIL_TEST_HYLAFAX ZENTIL_TEST_HYLAFAX_SPOOL ZENTIL_TEST_HYLAFAX_SKIP ZENTIL_TEST_HYLAFAX_FAILED
  local program
  for program in /usr/sbin/faxq /usr/sbin/hfaxd /usr/bin/sendfax /usr/bin/faxstat; do
    if [ ! -x "$program" ]; then
      zentil_hylafax_not_here "$program is not installed (packages hylafax-server, hylafax-client)"
      return 0
    fi
  done
  if [ "$(id -u)" -ne 0 ]; then
    zentil_hylafax_not_here "not running as root"
    return 0
  fi
  if [ ! -d /var/spool/hylafax ] || [ ! -f /etc/hylafax/setup.cache ]; then
    zentil_hylafax_failed "no installed spool to copy (/var/spool/hylafax, /etc/hylafax/setup.cache)"
    return 0
  fi
  local root
  root="$(mktemp -d /tmp/zentil-hylafax.XXXXXX)" || { zentil_hylafax_failed "no temp folder"; return 0; }
  chmod 755 "$root"
  stops+=("rm -rf '$root'")
  local spool="$root/spool"
  # The spool's own folders and files keep their owners (the fax user's).
  if ! cp -a /var/spool/hylafax "$spool" 2>"$root/cp.log" || ! cp -a /etc/hylafax/. "$spool/etc/" 2>>"$root/cp.log"; then
    zentil_hylafax_failed "copying the spool failed ($(tr '\n' ' ' <"$root/cp.log"))"
    return 0
  fi
  # Only this run's jobs in its queues; clients from the loopback address.
  local queue
  for queue in sendq doneq docq pollq archive log info status client tmp recvq; do
    [ -d "$spool/$queue" ] && find "$spool/$queue" -mindepth 1 ! -name seqf -delete
  done
  rm -f "$spool/FIFO" "$spool"/FIFO.*
  printf '127.0.0.1\n' >>"$spool/etc/hosts.hfaxd"

  /usr/sbin/faxq -q "$spool" -D </dev/null >"$root/faxq.out" 2>&1 &
  local faxq=$!
  stops=("kill $faxq 2>/dev/null; wait $faxq 2>/dev/null" "${stops[@]}")

  local port try hfaxd i
  for try in 1 2 3 4 5 6 7 8; do
    port=$((20000 + (RANDOM * 7 + try * 131) % 40000))
    # A port another run's server holds would answer for ours: skip it.
    if command -v ss >/dev/null && [ -n "$(ss -ltnH "sport = :$port" 2>/dev/null)" ]; then continue; fi
    /usr/sbin/hfaxd -q "$spool" -d -l 127.0.0.1 -i "$port" </dev/null >"$root/hfaxd.out" 2>&1 &
    hfaxd=$!
    for i in $(seq 1 50); do
      kill -0 "$hfaxd" 2>/dev/null || break
      if /usr/bin/faxstat -h "127.0.0.1:$port" -s </dev/null 2>/dev/null | grep -q "scheduler.*Running" &&
         kill -0 "$hfaxd" 2>/dev/null; then
        stops=("kill $hfaxd 2>/dev/null; wait $hfaxd 2>/dev/null" "${stops[@]}")
        export ZENTIL_TEST_HYLAFAX="127.0.0.1:$port"
        export ZENTIL_TEST_HYLAFAX_SPOOL="$spool"
        return 0
      fi
      sleep 0.1
    done
    kill "$hfaxd" 2>/dev/null
    wait "$hfaxd" 2>/dev/null
  done
  zentil_hylafax_failed "the private server did not answer ($(tail -n 3 "$root/faxq.out" "$root/hfaxd.out" 2>/dev/null | tr '\n' ' '))"
}

zentil_hylafax_start
unset -f zentil_hylafax_start zentil_hylafax_not_here zentil_hylafax_failed
