// Live: the requests devices send, newest on top, as they arrive (a server-sent event
// stream), filtered by device, command and ad type; a device's whole story beside them.
import { enc, get, query } from './api.js';
import { fmtClock, fmtDuration, fmtTime, h, replace, select, shortHash } from './dom.js';
import { card, startPage } from './shell.js';

const MAX_ROWS = 200;
const FLUSH_MS = 100;

const COMMANDS = {
  init: ['Asked for rules (start)', ''],
  gs: ['Asked for rules', ''],
  session: ['Session report', ''],
  install: ['Install', ''],
  ETRateApp: ['Rating answer', ''],
  ETAdLoaded: ['Loaded', 'show'],
  ETLoadFailed: ['Load failed', 'fail'],
  ETShow: ['Shown', 'show'],
  ETShowError: ['Show error', 'fail'],
  ETClick: ['Click', 'show'],
  ETReward: ['Reward', 'show'],
  report: ['Crash report', 'fail'],
};

const params = new URLSearchParams(location.search);

startPage({
  page: 'live',
  title: 'Live',
  intro: 'Requests from devices as they arrive. Pick a device to read its whole story in order.',
  async render(main, { meta }) {
    new LiveView(main, meta).start();
  },
});

function commandLabel(command) {
  return (COMMANDS[command] || [command, ''])[0];
}

// The words after the command: what was loaded, shown or reported.
function details(meta, e) {
  const f = e.fields || {};
  const pick = (column, field) => (e[column] !== undefined && e[column] !== null ? e[column] : f[field]);
  const out = [];
  if (e.network !== undefined && e.network !== null && e.command && e.command.startsWith('ET') && e.command !== 'ETRateApp') {
    out.push(e.network === 0 || e.network === 9 ? meta.network(e.network) : `${meta.network(e.network)} · ${meta.price(e.price)}`);
  }
  const rule = pick('rule_id', 'RuleId');
  // Outside networks' events carry rule id 0: no rule of the waterfall, so none is named.
  if (rule !== undefined && Number(rule) !== 0 && e.command !== 'ETRateApp') out.push(`rule ${rule}`);
  const error = pick('error_type', 'ErrorType');
  if (error !== undefined) out.push(meta.loadError(error));
  if (f.Error) out.push(`“${f.Error}”`);
  if (e.reward_ignore === true || f.RewardIgnore === '1') out.push('ignored');
  const seconds = pick('seconds', 'TimerSec');
  if (seconds !== undefined && e.command === 'session') out.push(`${fmtDuration(seconds)} played`);
  if (e.command === 'ETRateApp' && e.price !== undefined) out.push(`${e.price} stars`);
  const where = pick('details', 'Details');
  const what = pick('report', 'Report');
  if (where) out.push(where);
  if (what) out.push(what);
  if (f.Make || f.Model) out.push([f.Make, f.Model].filter(Boolean).join(' '));
  if (f.AdTypeList) out.push(`ad types ${f.AdTypeList}`);
  const reply = f.reply && typeof f.reply === 'object' ? f.reply : null;
  if (reply && reply.error) out.push(`answered the error “${reply.error}”`);
  if (reply && reply.queues) {
    // What the device was sent: per ad type its rules in order.
    for (const [type, steps] of Object.entries(reply.queues)) {
      const list = Array.isArray(steps) ? steps : [];
      out.push(`sent ${meta.adType(type)}: ${list.length ? list.map(([n, p]) => (n === 0 || n === 9 ? meta.network(n) : `${meta.network(n)} ${meta.price(p)}`)).join(' → ') : 'no rules'}`);
    }
    if (reply.version !== undefined) out.push(`version ${reply.version}`);
  }
  if (f.ResetQueue === '1') out.push('queue reset');
  return out.join(' · ');
}

class LiveView {
  constructor(main, meta) {
    this.main = main;
    this.meta = meta;
    this.filters = { client: params.get('client') || '', command: params.get('command') || '', ad_type: params.get('ad_type') ?? '' };
    this.pending = [];
    this.lastId = 0;
    this.paused = false;
    this.arrivals = [];
    // Figures the status line shows (and a load test reads).
    this.stats = { received: 0, shown: 0, lastId: 0, lastShownId: 0, lagMs: 0, maxLagMs: 0, rate: 0 };
    window.dashboardLive = this.stats;
  }

  async start() {
    const m = this.meta;
    const clientInput = h('input', { type: 'text', id: 'filter-client', value: this.filters.client, placeholder: 'device (hashed id)', spellcheck: 'false', size: 24 });
    const commandSel = select({ id: 'filter-command' }, [['', 'All requests'], ...m.commands.map((c) => [c, commandLabel(c)])], this.filters.command);
    const typeSel = select({ id: 'filter-type' }, [['', 'All ad types'], ...[0, 1, 2, 3].map((t) => [t, m.adType(t)])], this.filters.ad_type);
    const apply = () => {
      this.filters = { client: clientInput.value.trim().toLowerCase(), command: commandSel.value, ad_type: typeSel.value };
      history.replaceState(null, '', `live.html${query(this.filters)}`);
      this.restart();
    };
    commandSel.addEventListener('change', apply);
    typeSel.addEventListener('change', apply);
    clientInput.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') apply();
    });
    this.clientInput = clientInput;
    this.applyFilters = apply;
    const clearBtn = h('button', { type: 'button', id: 'filter-clear', onclick: () => {
      clientInput.value = '';
      commandSel.value = '';
      typeSel.value = '';
      apply();
    } }, 'Clear filters');
    this.pauseBtn = h('button', { type: 'button', id: 'pause', onclick: () => this.togglePause() }, 'Pause');

    this.dot = h('span', { class: 'dot' });
    this.stateText = h('span', { id: 'live-state' }, 'Connecting…');
    this.rateText = h('span', { id: 'live-rate' }, '0 requests/s');
    this.lagText = h('span', { id: 'live-lag', class: 'muted' });
    this.countText = h('span', { id: 'live-count', class: 'muted' });
    this.tbody = h('tbody', { id: 'live-rows' });
    this.storyCard = card('Device story', h('p', { class: 'muted' }, 'Pick a device in the list (its hashed id) to read everything it sent, in order.'));
    this.storyCard.id = 'story';

    this.main.append(
      card(null,
        h('div', { class: 'filters' },
          h('div', { class: 'field' }, h('label', { for: 'filter-client' }, 'Device'), clientInput),
          h('div', { class: 'field' }, h('label', { for: 'filter-command' }, 'Request'), commandSel),
          h('div', { class: 'field' }, h('label', { for: 'filter-type' }, 'Ad type'), typeSel),
          h('button', { type: 'button', class: 'primary', id: 'filter-apply', onclick: apply }, 'Apply'), clearBtn,
          h('div', { class: 'grow' }), this.pauseBtn)),
      h('div', { class: 'split' },
        card(null,
          h('div', { class: 'live-status' }, h('span', {}, this.dot, this.stateText), this.rateText, this.lagText, this.countText),
          h('div', { class: 'table-wrap' },
            h('table', { id: 'live-table' },
              h('thead', {}, h('tr', {}, h('th', {}, 'Time'), h('th', {}, 'Device'), h('th', {}, 'Request'), h('th', {}, 'App'),
                h('th', {}, 'Ad type'), h('th', {}, 'Details'))),
              this.tbody))),
        this.storyCard));
    this.timer = setInterval(() => this.flush(), FLUSH_MS);
    await this.restart();
    if (this.filters.client) this.openStory(this.filters.client);
  }

  async restart() {
    if (this.source) this.source.close();
    this.source = null;
    this.pending = [];
    replace(this.tbody);
    this.stats.shown = 0;
    const f = this.filters;
    const filter = { client: f.client, command: f.command, ad_type: f.ad_type };
    // The last few minutes first, then everything after them as it comes.
    let recent;
    try {
      recent = await get(`/events${query({ ...filter, limit: 100 })}`);
    } catch (e) {
      this.setState('off', `Cannot read events: ${e.message}`);
      return;
    }
    this.lastId = recent.last_id || 0;
    this.take(recent.events || [], false);
    this.flush();
    this.connect(filter);
  }

  connect(filter) {
    const source = new EventSource(`/admin/api/events/stream${query({ ...filter, since: this.lastId })}`);
    this.source = source;
    source.addEventListener('open', () => this.setState(this.paused ? 'paused' : 'on', this.paused ? 'Paused' : 'Live'));
    source.addEventListener('event', (msg) => {
      let e;
      try {
        e = JSON.parse(msg.data);
      } catch {
        return;
      }
      this.take([e], true);
    });
    source.addEventListener('error', async () => {
      this.setState('off', 'Reconnecting…');
      // A stream refused for want of a session would retry for ever: ask once.
      try {
        await get('/me');
      } catch {
        source.close();
      }
    });
  }

  take(events, live) {
    const now = Date.now();
    for (const e of events) {
      if (e.id <= this.stats.lastId && live) continue;
      this.stats.received += live ? 1 : 0;
      this.stats.lastId = Math.max(this.stats.lastId, e.id);
      if (live) this.arrivals.push(now);
      this.pending.push(e);
    }
    if (this.pending.length > MAX_ROWS * 4) this.pending.splice(0, this.pending.length - MAX_ROWS);
  }

  togglePause() {
    this.paused = !this.paused;
    this.pauseBtn.textContent = this.paused ? 'Resume' : 'Pause';
    this.setState(this.paused ? 'paused' : 'on', this.paused ? 'Paused (requests are counted, not listed)' : 'Live');
  }

  setState(kind, text) {
    this.dot.className = `dot ${kind}`;
    this.stateText.textContent = text;
    document.body.dataset.live = kind;
  }

  flush() {
    const now = Date.now();
    while (this.arrivals.length && this.arrivals[0] < now - 1000) this.arrivals.shift();
    this.stats.rate = this.arrivals.length;
    this.rateText.textContent = `${this.arrivals.length.toLocaleString('en-GB')} requests/s`;
    if (!this.paused && this.pending.length) {
      // Only the newest rows can be read anyway; older ones of a burst are counted.
      const batch = this.pending.splice(0, this.pending.length).slice(-MAX_ROWS);
      const frag = document.createDocumentFragment();
      for (let i = batch.length - 1; i >= 0; i--) frag.append(this.row(batch[i]));
      this.tbody.prepend(frag);
      while (this.tbody.rows.length > MAX_ROWS) this.tbody.deleteRow(-1);
      const newest = batch[batch.length - 1];
      this.stats.shown += batch.length;
      this.stats.lastShownId = Math.max(this.stats.lastShownId, newest.id);
      this.stats.newestUnit = (newest.fields && newest.fields.ZelkAdId) || '';
      // Event times are whole seconds: the lag is counted from the end of its second.
      this.stats.lagMs = Math.max(0, now - (newest.time + 1) * 1000);
      this.stats.maxLagMs = Math.max(this.stats.maxLagMs, this.stats.lagMs);
      this.lagText.textContent = `newest ${fmtClock(newest.time)}`;
    }
    this.countText.textContent = `${this.tbody.rows.length} listed`;
  }

  row(e) {
    const [label, kind] = COMMANDS[e.command] || [e.command, ''];
    const clientLink = h('button', { type: 'button', class: 'link-button mono client', title: 'Read this device\'s story' }, shortHash(e.client));
    clientLink.addEventListener('click', () => this.openStory(e.client));
    return h('tr', { class: 'new', dataset: { id: e.id, command: e.command } },
      h('td', { class: 'num' }, fmtClock(e.time)),
      h('td', {}, e.client ? clientLink : '–'),
      h('td', {}, h('span', { class: `cmd ${kind}` }, label)),
      h('td', { class: 'bundle' }, e.bundle || '–'),
      h('td', {}, e.ad_type !== undefined && e.ad_type !== null && e.ad_type >= 0 ? this.meta.adType(e.ad_type) : '–'),
      h('td', { class: 'details' }, details(this.meta, e)));
  }

  async openStory(client) {
    replace(this.storyCard, h('h2', {}, 'Device story'), h('p', { class: 'muted' }, 'Reading…'));
    let story;
    try {
      story = await get(`/clients/${enc(client)}/story${query({ limit: 1000 })}`);
    } catch (e) {
      replace(this.storyCard, h('h2', {}, 'Device story'), h('p', { class: 'notice error' }, e.status === 404 ? 'Nothing is stored for this device.' : e.message));
      return;
    }
    const only = h('button', { type: 'button', id: 'story-only', onclick: () => {
      this.clientInput.value = client;
      this.applyFilters();
    } }, 'Only this device');
    const items = story.items || [];
    let day = '';
    const lines = [];
    for (const e of items) {
      const d = new Date(e.time * 1000).toDateString();
      if (d !== day) {
        day = d;
        lines.push(h('li', { class: 'muted' }, h('span', {}, ''), h('b', {}, fmtTime(e.time).split(',')[0])));
      }
      const [label, kind] = COMMANDS[e.command] || [e.command, ''];
      lines.push(h('li', { dataset: { command: e.command } },
        h('span', { class: 'when' }, fmtClock(e.time)),
        h('span', {}, h('span', { class: `cmd ${kind}` }, label),
          e.ad_type !== undefined && e.ad_type !== null && e.ad_type >= 0 ? ` · ${this.meta.adType(e.ad_type)}` : '',
          h('div', { class: 'details' }, details(this.meta, e)))));
    }
    replace(this.storyCard,
      h('div', { class: 'row' }, h('h2', { class: 'grow' }, 'Device story'), only),
      h('p', { class: 'small muted' }, 'Device ', h('span', { class: 'mono', id: 'story-client' }, shortHash(client)), ` · ${items.length} entries, oldest first`),
      items.length ? h('ol', { class: 'story', id: 'story-items' }, lines) : h('p', { class: 'empty' }, 'Nothing is stored for this device.'));
  }
}
