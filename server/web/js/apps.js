// Apps: every account with its packages and stores; per store each ad type with the
// waterfall it sends (linked to the editor) and how it did over the last two days.
import { enc, get, query } from './api.js';
import { fmtInt, fmtPct, h, today } from './dom.js';
import { ruleShort } from './rules.js';
import { card, startPage } from './shell.js';

const AD_TYPES = [0, 1, 2, 3];

startPage({
  page: 'apps',
  title: 'Apps',
  intro: 'Each account\'s apps by store, with the waterfall every ad type sends. Open one to change it.',
  async render(main, { meta }) {
    const [{ accounts }, report] = await Promise.all([
      get('/apps'),
      get(`/reports/daily${query({ group: 'account,bundle,store,ad_type', from: today(-1), to: today() })}`).catch(() => ({ rows: [] })),
    ]);
    const figures = new Map(report.rows.map((r) => [`${r.account}|${r.bundle}|${r.store}|${r.ad_type}`, r]));
    if (!accounts.length) {
      main.append(card(null, h('p', { class: 'empty' }, 'No account is configured yet. Accounts come from the server\'s configuration file.')));
      return;
    }
    for (const account of accounts) {
      const body = [];
      for (const app of account.apps) {
        for (const s of app.stores) {
          const inUse = new Set(s.ad_types.map(Number));
          // What each waterfall sends now, to read at a glance.
          const waterfalls = await Promise.all(AD_TYPES.map((t) => (inUse.has(t)
            ? get(`/waterfalls/${enc(account.id)}/${enc(app.bundle)}/${s.store}/${t}`).catch(() => null)
            : null)));
          const rows = AD_TYPES.map((t, i) => {
            const f = figures.get(`${account.id}|${app.bundle}|${s.store}|${t}`) || {};
            const link = `waterfall.html${query({ account: account.id, bundle: app.bundle, store: s.store, ad_type: t })}`;
            const rules = (waterfalls[i]?.rules || []).filter((r) => r.enabled !== false);
            return h('tr', { dataset: { adType: t } },
              h('td', {}, h('b', {}, meta.adType(t))),
              h('td', { class: 'small' }, rules.length
                ? rules.slice(0, 6).map((r, k) => [k ? ' → ' : '', ruleShort(meta, t, r)]).concat(rules.length > 6 ? [` → ${rules.length - 6} more`] : [])
                : h('span', { class: 'muted' }, inUse.has(t) ? 'No active rule: nothing shows' : 'No waterfall yet')),
              h('td', { class: 'num' }, fmtInt(f.loads ?? 0)),
              h('td', { class: 'num' }, fmtPct(f.fill_rate)),
              h('td', { class: 'num' }, fmtInt(f.showings ?? 0)),
              h('td', { class: 'num' }, fmtInt(f.clicks ?? 0)),
              h('td', { class: 'num actions' },
                h('a', { class: `chip${inUse.has(t) ? '' : ' off'}`, href: link }, inUse.has(t) ? 'Edit waterfall' : 'Add a waterfall'),
                h('a', { class: 'chip off', href: `reports.html${query({ account: account.id, bundle: app.bundle, store: s.store, ad_type: t })}` }, 'Report')));
          });
          body.push(h('div', { class: 'app-block', dataset: { bundle: app.bundle, store: s.store } },
            h('h3', {}, app.bundle, h('span', { class: 'muted' }, ` · ${meta.store(s.store)}`)),
            h('table', { class: 'apps-table' },
              h('thead', {}, h('tr', {}, h('th', {}, 'Ad type'), h('th', {}, 'Waterfall (sent in this order)'),
                h('th', { class: 'num' }, 'Loads, 2 days'), h('th', { class: 'num' }, 'Fill rate'), h('th', { class: 'num' }, 'Showings'),
                h('th', { class: 'num' }, 'Clicks'), h('th', {}, ''))),
              h('tbody', {}, rows))));
        }
      }
      main.append(card(null,
        h('div', { class: 'row' }, h('h2', { class: 'grow' }, account.name || account.id),
          h('span', { class: 'muted small' }, `Account id ${account.id}`)),
        body.length ? body : h('p', { class: 'empty' }, 'This account has no app yet.')));
    }
  },
});
