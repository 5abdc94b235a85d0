// Global settings: session reports, the game top, the creatives' domains, the reward
// policy and the rating schedule, each saved as a new version.
import { h } from './dom.js';
import { settingsForm } from './forms.js';
import { startPage } from './shell.js';

startPage({
  page: 'settings',
  title: 'Settings',
  intro: 'What every device of every app is told with its rules. Each save makes a new version; devices get it with their next rule request.',
  async render(main) {
    const forms = await Promise.all([
      settingsForm({
        id: 'settings',
        title: 'Sessions, game top and domains',
        path: '/settings',
        fields: [
          { name: 'session_period', label: 'Session report every (s)', kind: 'seconds', hint: 'at least 10 s' },
          { name: 'top_show_time', label: 'Game-top show time (s)', kind: 'seconds' },
          { name: 'image_domain', label: 'Image domain', kind: 'text', placeholder: 'https://img.example.com' },
          { name: 'click_domain', label: 'Click domain', kind: 'text', placeholder: 'https://go.example.com' },
          { name: 'video_domain', label: 'Video domain', kind: 'text', placeholder: 'https://video.example.com' },
        ],
      }),
      settingsForm({
        id: 'reward',
        title: 'Rewarded ads',
        about: 'How many rewarded ads one device may see; the limit is counted over any 24 hours.',
        path: '/reward',
        fields: [
          { name: 'per_day', label: 'At most per day', kind: 'int', hint: '−1 = no limit' },
          { name: 'min_interval', label: 'At least between two (s)', kind: 'seconds' },
          { name: 'count_ignored', label: 'Count ignored shows too', kind: 'bool' },
        ],
      }),
      settingsForm({
        id: 'rating',
        title: 'Rating prompt',
        about: 'When the app asks for a rating. "Yes" stops asking; "no" asks again after the first wait below, "later" (or closing the question) after the second.',
        path: '/rating',
        fields: [
          { name: 'enabled', label: 'Ask for ratings', kind: 'bool' },
          { name: 'first_after', label: 'First ask after (s)', kind: 'seconds', hint: 'from the first contact' },
          { name: 'repeat_after', label: 'After "no", ask again in (s)', kind: 'seconds' },
          { name: 'later_after', label: 'After "later", ask again in (s)', kind: 'seconds' },
          { name: 'question_id', label: 'Question id', kind: 'int' },
          { name: 'min_stars', label: 'Least stars to rate', kind: 'int' },
        ],
      }),
    ]);
    main.append(h('div', { class: 'settings' }, forms));
  },
});
