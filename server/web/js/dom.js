// Building the pages' elements. Every text goes in as a text node or an attribute
// value, never as markup: device-sent names (package, model, error texts) reach the
// pages, and they must show as the letters they are.

export function h(tag, props = {}, ...children) {
  const el = document.createElement(tag);
  for (const [key, value] of Object.entries(props || {})) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') el.className = value;
    else if (key === 'text') el.textContent = String(value);
    else if (key === 'dataset') Object.assign(el.dataset, value);
    else if (key.startsWith('on') && typeof value === 'function') el.addEventListener(key.slice(2), value);
    else if (key === 'value') el.value = value;
    else if (key === 'checked' || key === 'disabled' || key === 'selected' || key === 'hidden') el[key] = Boolean(value);
    else el.setAttribute(key, value === true ? '' : String(value));
  }
  append(el, children);
  return el;
}

export function append(el, children) {
  for (const child of children.flat(Infinity)) {
    if (child === undefined || child === null || child === false) continue;
    el.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return el;
}

export function clear(el) {
  while (el.firstChild) el.removeChild(el.firstChild);
  return el;
}

export function replace(el, ...children) {
  clear(el);
  return append(el, children);
}

export function option(value, label, selected) {
  return h('option', { value: String(value), selected: selected }, label);
}

export function select(props, choices, current) {
  return h('select', props, choices.map(([v, label]) => option(v, label, String(v) === String(current))));
}

// Numbers as people read them.
const intFormat = new Intl.NumberFormat('en-GB');
export function fmtInt(n) {
  return n === null || n === undefined ? '–' : intFormat.format(n);
}
export function fmtPct(x, digits = 1) {
  return x === null || x === undefined || Number.isNaN(x) ? '–' : `${(x * 100).toFixed(digits)} %`;
}
export function fmtTime(unix) {
  if (!unix) return '–';
  const d = new Date(unix * 1000);
  return d.toLocaleString('en-GB', { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit', second: '2-digit' });
}
export function fmtClock(unix) {
  return new Date(unix * 1000).toLocaleTimeString('en-GB', { hour: '2-digit', minute: '2-digit', second: '2-digit' });
}
export function fmtDuration(seconds) {
  if (seconds === null || seconds === undefined || seconds === '' || Number.isNaN(Number(seconds))) return '';
  let s = Math.round(Number(seconds));
  if (s < 0) return '';
  const parts = [];
  for (const [unit, size] of [['d', 86400], ['h', 3600], ['min', 60], ['s', 1]]) {
    if (s >= size || (unit === 's' && parts.length === 0)) {
      parts.push(`${Math.floor(s / size)} ${unit}`);
      s %= size;
    }
  }
  return parts.slice(0, 2).join(' ');
}

// A client is shown by the start of its keyed hash, enough to tell devices apart.
export function shortHash(hash) {
  return hash ? `${String(hash).slice(0, 8)}…` : '–';
}

export function today(offsetDays = 0) {
  const d = new Date(Date.now() + offsetDays * 86400000);
  return d.toISOString().slice(0, 10);
}
