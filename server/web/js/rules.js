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
