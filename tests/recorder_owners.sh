#!/usr/bin/env bash
# What only root can set up: a replaced file keeps its owner, group and mode; a symbolic link in a
# sticky folder that anyone may write is written through only where the kernel's rule for such
# folders would follow it (the link is the writer's or the folder owner's), else nothing changes.
# usage: recorder_owners.sh INTRO; exits 77 (skipped) when not root.
source "$(dirname "$0")/recorder_checks.sh"
need_root "giving files to other users"
clock=(--clock-start 12:00:00)
echo "old contents" >old.txt
"$intro" --record fresh.gif --raw "${clock[@]}" || fail "--record"

for case in "nobody:nogroup 640" "root:nogroup 604" "nobody:root 4755"; do
  read -r owner mode <<<"$case"
  cp old.txt kept.gif && chown "$owner" kept.gif && chmod "$mode" kept.gif
  "$intro" --record kept.gif --raw "${clock[@]}" || fail "replacing a file of $case"
  cmp -s kept.gif fresh.gif || fail "$case: the file was not replaced"
  [ "$(stat -c '%U:%G %a' kept.gif)" = "$case" ] || fail "$case became $(stat -c '%U:%G %a' kept.gif)"
done

# folder mode, folder owner, link owner, whether root may write through the link
for case in "1777 root nobody no" "1777 root root yes" "1777 nobody nobody yes" "0777 root nobody yes"; do
  read -r mode folder_owner link_owner allowed <<<"$case"
  rm -rf shared && mkdir shared && chown "$folder_owner" shared && chmod "$mode" shared
  cp old.txt target.gif
  ln -s "$work/target.gif" shared/link.gif && chown -h "$link_owner" shared/link.gif
  status=0
  "$intro" --record shared/link.gif --raw "${clock[@]}" 2>err || status=$?
  [ -L shared/link.gif ] || fail "$case: the link was replaced"
  if [ "$allowed" = yes ]; then
    [ "$status" -eq 0 ] && cmp -s target.gif fresh.gif || fail "$case: not written through: $(cat err)"
  else
    [ "$status" -eq 1 ] && grep -qF "shared/link.gif: Permission denied" err ||
      fail "$case: exit $status, message '$(cat err)', expected 1 and Permission denied"
    cmp -s target.gif old.txt || fail "$case: written through the link"
  fi
done

finish "all owner and link checks passed"
