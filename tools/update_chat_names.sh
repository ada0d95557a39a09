#!/usr/bin/env bash
# Refreshes the chats' own emoji name lists kept in emoji/names/ from the npm
# registry (the build reads those files and never the network):
#   emoji/names/slack.json   Slack's names: iamcal's emoji-data (npm
#                            emoji-datasource), each emoji's "unified" and
#                            "non_qualified" code points, its "short_names"
#                            and its "skin_variations", as the package has them
#   emoji/names/github.json  GitHub's names: gemoji (npm gemoji), each emoji
#                            with its "names"
# Only those fields are kept; everything else of the packages is left out.
#   tools/update_chat_names.sh [EMOJI_DATASOURCE_VERSION [GEMOJI_VERSION]]
# Needs npm and node. Review the difference (git diff emoji/names) and name
# the versions in debian/copyright.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack --silent "emoji-datasource@${1:-16.0.0}" "gemoji@${2:-8.1.0}" >/dev/null
mkdir slack github
tar -xzf emoji-datasource-*.tgz -C slack
tar -xzf gemoji-*.tgz -C github
node --input-type=module - "$work" "$root/emoji/names" <<'JS'
import { readFileSync, writeFileSync } from "node:fs";
const [work, out] = process.argv.slice(2);
const pick = (o, keys) => Object.fromEntries(keys.filter(k => k in o).map(k => [k, o[k]]));
const slack = JSON.parse(readFileSync(`${work}/slack/package/emoji.json`, "utf8")).map(e => {
  const kept = pick(e, ["unified", "non_qualified", "short_names"]);
  if (e.skin_variations)
    kept.skin_variations = Object.fromEntries(Object.entries(e.skin_variations)
      .map(([tone, v]) => [tone, pick(v, ["unified", "non_qualified"])]));
  return kept;
});
const version = f => JSON.parse(readFileSync(f, "utf8")).version;
// One emoji a line: small diffs between versions.
const lines = (list, meta) => "{" + JSON.stringify(meta).slice(1, -1) + ',"emoji":[\n' +
  list.map(e => JSON.stringify(e)).join(",\n") + "\n]}\n";
writeFileSync(`${out}/slack.json`, lines(slack, {package: "emoji-datasource",
  version: version(`${work}/slack/package/package.json`)}));
const { gemoji } = await import(`${work}/github/package/index.js`);
writeFileSync(`${out}/github.json`, lines(gemoji.map(e => pick(e, ["emoji", "names"])),
  {package: "gemoji", version: version(`${work}/github/package/package.json`)}));
JS
echo "Wrote $root/emoji/names/slack.json and github.json"
