// What a rule is in words, a new rule's starting values, and a version change told
// as a person would say it.

export const GAME_TOP = 3;

// Show times a new rule starts with, by ad type (the SDK's own defaults).
const SHOW_TIME = { 0: 30, 1: 3, 2: 30, 3: 10 };

export function newRule(adType, id) {
  if (adType === GAME_TOP) {
    return { id, network: 9, price: 0, limit: -1, used: 0, show_time: SHOW_TIME[3], title: '', image: '', click: '', stars: 5, enabled: true };
  }
  return { id, network: 3, price: 0, limit: -1, used: 0, show_time: SHOW_TIME[adType] ?? 30, enabled: true };
}

export function limitText(limit) {
  if (limit === -1) return 'no limit';
  if (limit === null || limit === undefined || limit === '') return 'limit ?';
  return `${limit} ${Number(limit) === 1 ? 'showing' : 'showings'}`;
}

export function ruleSummary(meta, adType, rule) {
  if (adType === GAME_TOP) return `${rule.title || 'untitled offer'} (priority ${rule.price})`;
  const parts = [meta.network(rule.network)];
  if (rule.network === 0) parts.push(`${(rule.creatives || []).length} creative${(rule.creatives || []).length === 1 ? '' : 's'}`);
  else parts.push(meta.price(rule.price));
  parts.push(limitText(rule.limit));
  return parts.join(' · ');
}

// A step of a waterfall in a few letters, for a line of many: "AdMob High ×3".
export function ruleShort(meta, adType, rule) {
  if (adType === GAME_TOP) return rule.title || 'untitled offer';
  const what = rule.network === 0 ? meta.network(0) : `${meta.network(rule.network)} ${meta.price(rule.price)}`;
  return rule.limit === -1 ? what : `${what} ×${rule.limit}`;
}

const FIELD_NAMES = {
  id: 'rule id', network: 'network', price: 'price level', limit: 'showing limit', used: 'already shown',
  show_time: 'show time', creatives: 'creatives', title: 'title', image: 'image', click: 'click', stars: 'stars', enabled: 'active',
};

function valueText(meta, field, value) {
  if (value === undefined || value === null) return '–';
  if (field === 'network') return meta.network(value);
  if (field === 'price') return meta.price(value);
  if (field === 'limit') return limitText(value);
  if (field === 'show_time') return `${value} s`;
  if (field === 'enabled') return value ? 'yes' : 'no';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

// One change of a version diff, as [kind, sentence]; kind is "add", "remove" or "".
export function describeChange(meta, scope, change, adType) {
  let path = change.path;
  if (path.startsWith(`${scope}/`)) path = path.slice(scope.length + 1);
  else if (path === scope) path = '';
  const type = adType ?? Number(scope.split('/').pop());
  // A waterfall's own part is its list of rules; some paths name that list "rules".
  if (!path.startsWith('rules') && /^\d/.test(path)) path = `rules/${path}`;
  else if (path === '') path = 'rules';
  const m = /^rules(?:\/(\d+)(?:\/(.*))?)?$/.exec(path);
  if (m && m[1] !== undefined) {
    const n = Number(m[1]) + 1;
    const rest = m[2];
    if (!rest) {
      if (change.op === 'add') return ['add', `Rule ${n} added: ${ruleSummary(meta, type, change.to)}`];
      if (change.op === 'remove') return ['remove', `Rule ${n} removed: ${ruleSummary(meta, type, change.from)}`];
      return ['', `Rule ${n} replaced: ${ruleSummary(meta, type, change.from)} → ${ruleSummary(meta, type, change.to)}`];
    }
    const field = rest.split('/')[0];
    const name = FIELD_NAMES[field] || rest;
    if (rest.includes('/')) return ['', `Rule ${n}: ${name} changed (${rest})`];
    if (change.op === 'add') return ['add', `Rule ${n}: ${name} set to ${valueText(meta, field, change.to)}`];
    if (change.op === 'remove') return ['remove', `Rule ${n}: ${name} cleared (was ${valueText(meta, field, change.from)})`];
    return ['', `Rule ${n}: ${name} ${valueText(meta, field, change.from)} → ${valueText(meta, field, change.to)}`];
  }
  if (m) return ['', 'All rules replaced'];
  const what = path || 'the waterfall';
  if (change.op === 'add') return ['add', `${what} added`];
  if (change.op === 'remove') return ['remove', `${what} removed`];
  return ['', `${what}: ${JSON.stringify(change.from)} → ${JSON.stringify(change.to)}`];
}

// A waterfall out of a whole configuration document (a stored version).
export function waterfallOf(config, account, bundle, store, adType) {
  const a = (config.accounts || []).find((x) => x.id === account);
  const app = a && (a.apps || []).find((x) => x.bundle === bundle);
  const s = app && (app.stores || []).find((x) => Number(x.store) === Number(store));
  const rules = s && s.waterfalls && s.waterfalls[String(adType)];
  return Array.isArray(rules) ? rules : [];
}

// The longest run of ids both lists keep in the same order: the rules that stayed put.
// Among runs as long, the one whose rules moved the least, so that one rule dragged to
// the top reads as that rule moved, not as all the others.
function steadyIds(a, b) {
  const n = a.length;
  const m = b.length;
  const better = (x, y) => (x[0] !== y[0] ? x[0] > y[0] : x[1] <= y[1]);
  const t = Array.from({ length: n + 1 }, () => Array.from({ length: m + 1 }, () => [0, 0]));
  for (let i = n - 1; i >= 0; i--) {
    for (let j = m - 1; j >= 0; j--) {
      let best = better(t[i + 1][j], t[i][j + 1]) ? t[i + 1][j] : t[i][j + 1];
      if (a[i] === b[j]) {
        const take = [t[i + 1][j + 1][0] + 1, t[i + 1][j + 1][1] + Math.abs(i - j)];
        if (better(take, best)) best = take;
      }
      t[i][j] = best;
    }
  }
  const keep = new Set();
  for (let i = 0, j = 0; i < n && j < m;) {
    if (a[i] === b[j] && t[i][j][0] === t[i + 1][j + 1][0] + 1 && t[i][j][1] === t[i + 1][j + 1][1] + Math.abs(i - j)) {
      keep.add(a[i]);
      i++;
      j++;
    } else if (t[i][j][0] === t[i + 1][j][0] && t[i][j][1] === t[i + 1][j][1]) i++;
    else j++;
  }
  return keep;
}

// What one version did to a waterfall, rule by rule (rules are known by their id):
// [kind, sentence] with kind "add", "remove" or "".
export function diffRules(meta, adType, before, after) {
  const out = [];
  const key = (r, i) => (r.id !== undefined && r.id !== null ? `id${r.id}` : `at${i}`);
  const oldKeys = before.map(key);
  const newKeys = after.map(key);
  const oldBy = new Map(before.map((r, i) => [oldKeys[i], { r, i }]));
  const newBy = new Map(after.map((r, i) => [newKeys[i], { r, i }]));
  const common = (keys, other) => keys.filter((k) => other.has(k));
  const steady = steadyIds(common(oldKeys, newBy), common(newKeys, oldBy));
  const name = (r) => `${meta.network(r.network)} (rule id ${r.id})`;
  after.forEach((r, i) => {
    const k = newKeys[i];
    const was = oldBy.get(k);
    if (!was) {
      out.push(['add', `Added at place ${i + 1}: ${ruleSummary(meta, adType, r)} (rule id ${r.id})`]);
      return;
    }
    if (!steady.has(k)) out.push(['', `${name(r)} moved from place ${was.i + 1} to ${i + 1}`]);
    for (const field of Object.keys(FIELD_NAMES)) {
      // A rule without "enabled" is sent: it reads as active.
      const a = field === 'enabled' ? was.r[field] ?? true : was.r[field];
      const b = field === 'enabled' ? r[field] ?? true : r[field];
      if (JSON.stringify(a) === JSON.stringify(b)) continue;
      if (field === 'creatives') out.push(['', `${name(r)}: creatives changed`]);
      else out.push(['', `${name(r)}: ${FIELD_NAMES[field]} ${valueText(meta, field, a)} → ${valueText(meta, field, b)}`]);
    }
  });
  before.forEach((r, i) => {
    if (!newBy.has(oldKeys[i])) out.push(['remove', `Removed from place ${i + 1}: ${ruleSummary(meta, adType, r)} (rule id ${r.id})`]);
  });
  return out;
}
