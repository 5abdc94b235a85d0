// Apps: every account with its packages and stores, and per store the ad types with
// a waterfall (linked to the editor) and the ones still without one.
import { get, query } from './api.js';
import { fmtInt, fmtPct, h, today } from './dom.js';
import { card, startPage } from './shell.js';

function waterfallLink(account, bundle, store, adType) {
  return `waterfall.html${query({ account, bundle, store, ad_type: adType })}`;
}

startPage({
  page: 'apps',
  title: 'Apps',
  intro: 'Each account\'s apps by store. Pick an ad type to open its waterfall.',
  async render(main, { meta }) {
    const [{ accounts }, report] = await Promise.all([
      get('/apps'),
      get(`/reports/daily${query({ group: 'account,bundle,store', from: today(-1), to: today() })}`).catch(() => ({ rows: [] })),
    ]);
    const figures = new Map(report.rows.map((r) => [`${r.account}|${r.bundle}|${r.store}`, r]));
    if (!accounts.length) {
      main.append(card(null, h('p', { class: 'empty' }, 'No account is configured yet. Accounts come from the server\'s configuration file.')));
      return;
    }
    for (const account of accounts) {
      const rows = [];
      for (const app of account.apps) {
        for (const s of app.stores) {
          const f = figures.get(`${account.id}|${app.bundle}|${s.store}`) || {};
          const inUse = new Set(s.ad_types.map(Number));
          rows.push(h('tr', { dataset: { bundle: app.bundle, store: s.store } },
            h('td', {}, h('b', {}, app.bundle)),
            h('td', {}, meta.store(s.store)),
            h('td', {}, meta.adTypes.filter((t) => t.id >= 0 && t.id <= 3).map((t) =>
              h('a', {
                class: `chip${inUse.has(t.id) ? '' : ' off'}`,
                href: waterfallLink(account.id, app.bundle, s.store, t.id),
                title: inUse.has(t.id) ? `Edit the ${t.name} waterfall` : `No ${t.name} waterfall yet: add one`,
              }, meta.adType(t.id)))),
            h('td', { class: 'num' }, fmtInt(f.loads ?? 0)),
            h('td', { class: 'num' }, fmtPct(f.fill_rate)),
            h('td', { class: 'num' }, fmtInt(f.showings ?? 0)),
            h('td', { class: 'num' }, h('a', { href: `reports.html${query({ account: account.id, bundle: app.bundle, store: s.store })}` }, 'Report'))));
        }
      }
      main.append(card(null,
        h('div', { class: 'row' }, h('h2', { class: 'grow' }, account.name || account.id),
          h('span', { class: 'muted small' }, `Account id ${account.id}`)),
        rows.length
          ? h('table', { class: 'apps-table' },
              h('thead', {}, h('tr', {}, h('th', {}, 'Package'), h('th', {}, 'Store'), h('th', {}, 'Ad types (grey: none yet)'),
                h('th', { class: 'num' }, 'Loads, 2 days'), h('th', { class: 'num' }, 'Fill rate'), h('th', { class: 'num' }, 'Showings'), h('th', {}, ''))),
              h('tbody', {}, rows))
          : h('p', { class: 'empty' }, 'This account has no app yet.')));
    }
  },
});

