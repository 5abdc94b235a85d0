// Reports: loads, fill rate, showings, clicks and rewards per day, network, price level
// and ad type; how long sessions last; the crash reports grouped. Charts, tables and
// the same figures as CSV files.
import { get, query } from './api.js';
import { fmtDuration, fmtInt, fmtPct, fmtTime, h, replace, select, today } from './dom.js';
import { card, startPage } from './shell.js';

const params = new URLSearchParams(location.search);
const COLOURS = ['#1f7a8c', '#f2b33d', '#6a4c93', '#e4572e', '#2e7d4f', '#8aa1b1', '#c2185b', '#5d8aa8', '#a0522d', '#3949ab'];

const GROUPS = [
  ['day', 'Day'],
  ['network', 'Network'],
  ['price', 'Price level'],
  ['ad_type', 'Ad type'],
  ['day,network', 'Day and network'],
  ['network,price', 'Network and price level'],
  ['day,network,price,ad_type', 'Day, network, level and ad type'],
];

startPage({
  page: 'reports',
  title: 'Reports',
  intro: 'What devices did with the ads: per day and per network, price level and ad type. Every table downloads as CSV.',
  async render(main, { meta }) {
    const { accounts } = await get('/apps');
    new Reports(main, meta, accounts).start();
  },
});

class Reports {
  constructor(main, meta, accounts) {
    this.main = main;
    this.meta = meta;
    this.accounts = accounts;
    this.charts = [];
    this.filters = {
      from: params.get('from') || today(-6),
      to: params.get('to') || today(),
      account: params.get('account') || '',
      bundle: params.get('bundle') || '',
      store: params.get('store') ?? '',
      ad_type: params.get('ad_type') ?? '',
      network: params.get('network') ?? '',
      price: params.get('price') ?? '',
    };
    this.group = params.get('group') || 'day';
  }

  start() {
    const m = this.meta;
    const from = h('input', { type: 'date', id: 'f-from', value: this.filters.from });
    const to = h('input', { type: 'date', id: 'f-to', value: this.filters.to });
    const apps = [['', 'All apps']];
    for (const a of this.accounts) for (const app of a.apps) apps.push([`${a.id}\n${app.bundle}`, `${app.bundle} (${a.name || a.id})`]);
    const appSel = select({ id: 'f-app' }, apps, this.filters.bundle ? `${this.filters.account}\n${this.filters.bundle}` : '');
    const storeSel = select({ id: 'f-store' }, [['', 'All stores'], ...m.stores.map((s) => [s.id, s.name])], this.filters.store);
    const typeSel = select({ id: 'f-type' }, [['', 'All ad types'], ...[0, 1, 2, 3].map((t) => [t, m.adType(t)])], this.filters.ad_type);
    const netSel = select({ id: 'f-network' }, [['', 'All networks'], ...m.networks.map((n) => [n.id, m.network(n.id)])], this.filters.network);
    const priceSel = select({ id: 'f-price' }, [['', 'All levels'], ...m.prices.map((p) => [p.id, m.price(p.id)])], this.filters.price);
    const apply = () => {
      const [account, bundle] = appSel.value ? appSel.value.split('\n') : ['', ''];
      this.filters = { from: from.value, to: to.value, account, bundle, store: storeSel.value, ad_type: typeSel.value, network: netSel.value, price: priceSel.value };
      history.replaceState(null, '', `reports.html${query({ ...this.filters, group: this.group })}`);
      this.load();
    };
    const box = (id, label, input) => h('div', { class: 'field' }, h('label', { for: id }, label), input);
    this.notices = h('div');
    this.tiles = h('div', { class: 'tiles', id: 'tiles' });
    this.dayChart = h('canvas', { id: 'chart-days', 'aria-label': 'Loads and fill rate per day', role: 'img' });
    this.netChart = h('canvas', { id: 'chart-networks', 'aria-label': 'Showings and clicks per network', role: 'img' });
    this.sessionChart = h('canvas', { id: 'chart-sessions', 'aria-label': 'Session length', role: 'img' });
    this.tableBox = h('div', { class: 'table-wrap', id: 'report-table' });
    this.csvLink = h('a', { class: 'button', id: 'csv-daily', download: 'report.csv' }, 'Download CSV');
    const groupSel = select({ id: 'f-group' }, GROUPS, this.group);
    groupSel.addEventListener('change', () => {
      this.group = groupSel.value;
      history.replaceState(null, '', `reports.html${query({ ...this.filters, group: this.group })}`);
      this.loadTable();
    });
    this.sessionFigures = h('div', { class: 'small muted', id: 'session-figures' });
    this.sessionCsv = h('a', { class: 'button', id: 'csv-sessions', download: 'sessions.csv' }, 'Download CSV');
    this.crashBox = h('div', { id: 'crashes' });
    this.crashCsv = h('a', { class: 'button', id: 'csv-crashes', download: 'crashes.csv' }, 'Download CSV');

    this.main.append(
      card(null, h('div', { class: 'filters' },
        box('f-from', 'From', from), box('f-to', 'To', to), box('f-app', 'App', appSel), box('f-store', 'Store', storeSel),
        box('f-type', 'Ad type', typeSel), box('f-network', 'Network', netSel), box('f-price', 'Price level', priceSel),
        h('button', { type: 'button', class: 'primary', id: 'f-apply', onclick: apply }, 'Show'))),
      this.notices,
      this.tiles,
      h('div', { class: 'charts' },
        card('Loads and fill rate per day', h('div', { class: 'chart-box' }, this.dayChart)),
        card('Loads, showings and clicks per network', h('div', { class: 'chart-box' }, this.netChart))),
      card(null,
        h('div', { class: 'row' }, h('h2', { class: 'grow' }, 'Figures'), box('f-group', 'One row per', groupSel), this.csvLink),
        this.tableBox),
      card(null, h('div', { class: 'row' }, h('h2', { class: 'grow' }, 'Session length (active play)'), this.sessionCsv), this.sessionFigures,
        h('div', { class: 'chart-box short' }, this.sessionChart)),
      card(null, h('div', { class: 'row' }, h('h2', { class: 'grow' }, 'Crash reports, grouped by their text'), this.crashCsv), this.crashBox));
    return this.load();
  }

  filterQuery(extra = {}) {
    return query({ ...this.filters, ...extra });
  }

  async load() {
    for (const c of this.charts) c.destroy();
    this.charts = [];
    replace(this.notices);
    try {
      const [days, networks, sessions, crashes] = await Promise.all([
        get(`/reports/daily${this.filterQuery({ group: 'day' })}`),
        get(`/reports/daily${this.filterQuery({ group: 'network' })}`),
        get(`/reports/sessions${this.filterQuery({ bucket: 60 })}`),
        get(`/reports/crashes${this.filterQuery()}`),
      ]);
      this.renderTiles(days.rows);
      this.renderDayChart(days.rows);
      this.renderNetworkChart(networks.rows);
      this.renderSessions(sessions);
      this.renderCrashes(crashes.groups || []);
      await this.loadTable();
      document.body.dataset.loaded = String(Date.now());
    } catch (e) {
      replace(this.notices, h('div', { class: 'notice error' }, `The report cannot be read: ${e.message}`));
    }
  }

  renderTiles(rows) {
    const sum = (k) => rows.reduce((a, r) => a + (r[k] || 0), 0);
    const loads = sum('loads');
    const fills = sum('fills');
    const showings = sum('showings');
    const clicks = sum('clicks');
    const tile = (id, label, value) => h('div', { class: 'tile', id }, h('div', { class: 'tile-label' }, label), h('div', { class: 'tile-value' }, value));
    replace(this.tiles,
      tile('t-loads', 'Loads', fmtInt(loads)),
      tile('t-fill', 'Fill rate', fmtPct(loads ? fills / loads : null)),
      tile('t-showings', 'Showings', fmtInt(showings)),
      tile('t-clicks', 'Clicks', fmtInt(clicks)),
      tile('t-ctr', 'Click-through', fmtPct(showings ? clicks / showings : null, 2)),
      tile('t-rewarded', 'Rewarded (ignored)', `${fmtInt(sum('rewarded'))} (${fmtInt(sum('reward_ignored'))})`));
  }

  chart(canvas, config) {
    if (!window.Chart) return;
    const c = new window.Chart(canvas, {
      ...config,
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        interaction: { mode: 'index', intersect: false },
        plugins: { legend: { position: 'bottom', labels: { boxWidth: 12 } } },
        ...config.options,
      },
    });
    this.charts.push(c);
  }

  renderDayChart(rows) {
    // Every day of the range, also the quiet ones, so the line does not skip.
    const days = [];
    for (let d = new Date(`${this.filters.from}T00:00:00Z`); d <= new Date(`${this.filters.to}T00:00:00Z`) && days.length < 400; d = new Date(d.getTime() + 86400000)) {
      days.push(d.toISOString().slice(0, 10));
    }
    const byDay = new Map(rows.map((r) => [r.day, r]));
    this.chart(this.dayChart, {
      data: {
        labels: days.map((d) => new Date(`${d}T00:00:00Z`).toLocaleDateString('en-GB', { day: 'numeric', month: 'short', timeZone: 'UTC' })),
        datasets: [
          { type: 'bar', label: 'Loads', data: days.map((d) => byDay.get(d)?.loads || 0), backgroundColor: '#9fd0da', yAxisID: 'y' },
          { type: 'bar', label: 'Showings', data: days.map((d) => byDay.get(d)?.showings || 0), backgroundColor: '#f2b33d', yAxisID: 'y' },
          { type: 'line', label: 'Fill rate %', data: days.map((d) => (byDay.get(d)?.fill_rate ?? null) === null ? null : byDay.get(d).fill_rate * 100),
            borderColor: '#1f3a4d', backgroundColor: '#1f3a4d', yAxisID: 'rate', spanGaps: true, tension: 0.25 },
        ],
      },
      options: {
        scales: {
          y: { beginAtZero: true, ticks: { precision: 0 }, title: { display: true, text: 'count' } },
          rate: { position: 'right', min: 0, max: 100, grid: { drawOnChartArea: false }, title: { display: true, text: 'fill rate %' } },
        },
      },
    });
  }

  renderNetworkChart(rows) {
    const sorted = [...rows].sort((a, b) => (b.showings || 0) - (a.showings || 0) || (b.loads || 0) - (a.loads || 0));
    this.chart(this.netChart, {
      type: 'bar',
      data: {
        labels: sorted.map((r) => this.meta.network(r.network)),
        datasets: [
          { label: 'Loads', data: sorted.map((r) => r.loads || 0), backgroundColor: '#9fd0da' },
          { label: 'Showings', data: sorted.map((r) => r.showings || 0), backgroundColor: COLOURS[0] },
          { label: 'Clicks', data: sorted.map((r) => r.clicks || 0), backgroundColor: COLOURS[1] },
          { label: 'Load failures', data: sorted.map((r) => r.load_failures || 0), backgroundColor: '#e4a49b' },
        ],
      },
      options: { scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } },
    });
  }

  renderSessions(s) {
    this.sessionCsv.href = `/admin/api/reports/sessions.csv${this.filterQuery({ bucket: 60 })}`;
    replace(this.sessionFigures, s.sessions
      ? `${fmtInt(s.sessions)} sessions · mean ${fmtDuration(s.mean)} · half under ${fmtDuration(s.p50)} · nine in ten under ${fmtDuration(s.p90)}`
      : 'No session reports in this range.');
    const buckets = s.buckets || [];
    this.chart(this.sessionChart, {
      type: 'bar',
      data: {
        labels: buckets.map((b) => `${fmtDuration(b.from)}–${fmtDuration(b.to)}`),
        datasets: [{ label: 'Sessions', data: buckets.map((b) => b.count), backgroundColor: COLOURS[2] }],
      },
      options: { plugins: { legend: { display: false } }, scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } },
    });
  }

  renderCrashes(groups) {
    this.crashCsv.href = `/admin/api/reports/crashes.csv${this.filterQuery()}`;
    if (!groups.length) {
      replace(this.crashBox, h('p', { class: 'empty' }, 'No crash report in this range.'));
      return;
    }
    replace(this.crashBox, h('div', { class: 'table-wrap' }, h('table', {},
      h('thead', {}, h('tr', {}, h('th', {}, 'Where'), h('th', {}, 'What'), h('th', { class: 'num' }, 'Reports'), h('th', { class: 'num' }, 'Devices'), h('th', {}, 'Last'))),
      h('tbody', {}, groups.map((g) => h('tr', {},
        h('td', { class: 'details' }, g.details), h('td', { class: 'details' }, g.report),
        h('td', { class: 'num' }, fmtInt(g.count)), h('td', { class: 'num' }, fmtInt(g.clients)), h('td', { class: 'small' }, fmtTime(g.last))))))));
  }

  async loadTable() {
    const q = this.filterQuery({ group: this.group });
    this.csvLink.href = `/admin/api/reports/daily.csv${q}`;
    const { rows } = await get(`/reports/daily${q}`);
    const keys = this.group.split(',');
    const m = this.meta;
    const label = { day: 'Day', network: 'Network', price: 'Price level', ad_type: 'Ad type' };
    const show = { day: (v) => v, network: (v) => m.network(v), price: (v) => m.price(v), ad_type: (v) => m.adType(v) };
    const sorted = [...rows].sort((a, b) => {
      for (const k of keys) {
        if (a[k] === b[k]) continue;
        if (k === 'day') return a[k] < b[k] ? 1 : -1;
        return a[k] < b[k] ? -1 : 1;
      }
      return 0;
    });
    if (!sorted.length) {
      replace(this.tableBox, h('p', { class: 'empty' }, 'No loads or showings in this range.'));
      return;
    }
    const cols = [
      ['loads', 'Loads', fmtInt], ['fills', 'Fills', fmtInt], ['fill_rate', 'Fill rate', (v) => fmtPct(v)],
      ['load_failures', 'Failures', fmtInt], ['showings', 'Showings', fmtInt], ['show_errors', 'Show errors', fmtInt],
      ['clicks', 'Clicks', fmtInt], ['ctr', 'CTR', (v) => fmtPct(v, 2)], ['rewarded', 'Rewarded', fmtInt], ['reward_ignored', 'Ignored', fmtInt],
    ];
    replace(this.tableBox, h('table', { id: 'figures' },
      h('thead', {}, h('tr', {}, keys.map((k) => h('th', {}, label[k] || k)), cols.map(([, l]) => h('th', { class: 'num' }, l)))),
      h('tbody', {}, sorted.map((r) => h('tr', { dataset: Object.fromEntries(keys.map((k) => [k.replace('_', ''), r[k]])) },
        keys.map((k) => h('td', {}, show[k] ? show[k](r[k]) : String(r[k]))),
        cols.map(([k, , f]) => h('td', { class: `num col-${k}` }, f(r[k]))))))));
  }
}
