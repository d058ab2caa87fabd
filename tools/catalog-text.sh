# Sourced by the scripts that drive the program: its texts looked up as its catalog does
# it (L_Refer, then Localize, then L_Const), in the Settings folder named by $settings.
value_of() {  # file key
  [ -f "$settings/$1" ] || return 0
  grep -a -m1 "^$2=" "$settings/$1" | cut -d= -f2- | tr -d '\r' || true
}
text_of() {  # id
  local key refer text
  key=$(printf '00%06d' "$1")
  refer=$(value_of L_Refer.ini "$key"); [ -n "$refer" ] && key=$refer
  text=$(value_of Localize.ini "$key")
  [ -n "$text" ] || text=$(value_of L_Const.ini "$key")
  printf '%s' "$text"
}
