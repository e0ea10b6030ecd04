"""What the teacher says over each narrated lesson, in Arabic, English and French.

media.py speaks these with espeak-ng; the lesson scenes play them through their
sound manager's language buttons. Short, plain sentences: a learner listens while
looking at the model.
"""

NARRATION = {
    "HeartPump": {
        "en": "This is the heart. It is a strong muscle that pumps blood all around the body. "
              "Watch it squeeze and relax. It beats about seventy times every minute.",
        "fr": "Voici le cœur. C'est un muscle puissant qui pompe le sang dans tout le corps. "
              "Regarde-le se contracter puis se relâcher. Il bat environ soixante-dix fois par minute.",
        "ar": "هذا هو القلب. إنه عضلة قوية تضخ الدم إلى كل أنحاء الجسم. "
              "انظر كيف ينقبض ثم ينبسط. ينبض القلب نحو سبعين مرة في الدقيقة.",
    },
    "EyeLens": {
        "en": "This is the eye. Light comes in through the pupil, and the lens bends it "
              "so that a sharp picture forms on the retina at the back of the eye.",
        "fr": "Voici l'œil. La lumière entre par la pupille, et le cristallin la dévie "
              "pour former une image nette sur la rétine, au fond de l'œil.",
        "ar": "هذه هي العين. يدخل الضوء من البؤبؤ، وتكسره العدسة "
              "لتتكون صورة واضحة على الشبكية في مؤخرة العين.",
    },
    "Stomach": {
        "en": "Food travels down the oesophagus into the stomach. "
              "The stomach churns it and mixes it with juices that begin to digest it.",
        "fr": "Les aliments descendent par l'œsophage jusqu'à l'estomac. "
              "L'estomac les brasse et les mélange avec des sucs qui commencent la digestion.",
        "ar": "ينزل الطعام عبر المريء إلى المعدة. "
              "تقلّب المعدة الطعام وتمزجه بعصارات تبدأ في هضمه.",
    },
    "WaterCycle": {
        "en": "The sun warms the sea, and water rises as vapour. High in the sky it cools "
              "and forms clouds. Then it falls again as rain, and rivers carry it back to the sea.",
        "fr": "Le soleil chauffe la mer, et l'eau s'élève en vapeur. Dans le ciel, elle se refroidit "
              "et forme des nuages. Puis elle retombe en pluie, et les rivières la ramènent à la mer.",
        "ar": "تسخّن الشمس ماء البحر فيتصاعد بخارًا. في السماء يبرد البخار "
              "ويكوّن السحب، ثم يسقط مطرًا، وتعيده الأنهار إلى البحر.",
    },
    "CellDivision": {
        "en": "A cell makes a copy of everything inside it. Then it pinches in the middle "
              "and splits into two new cells. Press each stage to see it happen.",
        "fr": "Une cellule copie tout ce qu'elle contient. Puis elle se resserre au milieu "
              "et se divise en deux nouvelles cellules. Appuie sur chaque étape pour la voir.",
        "ar": "تنسخ الخلية كل ما بداخلها، ثم تنقبض من الوسط "
              "وتنقسم إلى خليتين جديدتين. اضغط على كل مرحلة لتشاهدها.",
    },
    "Fertilisation": {
        "en": "Many sperm cells swim towards the egg cell, but only one of them enters it. "
              "The egg is then fertilised, and a new life begins.",
        "fr": "De nombreux spermatozoïdes nagent vers l'ovule, mais un seul y entre. "
              "L'ovule est alors fécondé, et une nouvelle vie commence.",
        "ar": "تسبح حيوانات منوية كثيرة نحو البويضة، لكن واحدًا فقط يدخلها. "
              "عندها تُخصَّب البويضة وتبدأ حياة جديدة.",
    },
    "Butterfly": {
        "en": "A butterfly begins as an egg. A caterpillar hatches and eats and grows. "
              "It becomes a chrysalis, and at last a butterfly comes out and spreads its wings.",
        "fr": "Le papillon commence par un œuf. Une chenille en sort, mange et grandit. "
              "Elle devient une chrysalide, et enfin un papillon en sort et déploie ses ailes.",
        "ar": "تبدأ الفراشة حياتها بيضة. تخرج منها يرقة تأكل وتكبر، "
              "ثم تصير شرنقة، وأخيرًا تخرج الفراشة وتفرد جناحيها.",
    },
    "Volcano": {
        "en": "Deep under the ground, rock melts into magma. When the pressure grows too strong, "
              "the magma bursts out of the volcano as lava, ash and smoke.",
        "fr": "Sous la terre, la roche fond et devient du magma. Quand la pression est trop forte, "
              "le magma jaillit du volcan en lave, en cendres et en fumée.",
        "ar": "في أعماق الأرض تنصهر الصخور فتصير صهارة. وعندما يشتد الضغط "
              "تندفع الصهارة من البركان حممًا ورمادًا ودخانًا.",
    },
    "WaterDam": {
        "en": "A dam holds back the water of a river. When the gates open, the falling water "
              "turns turbines, and the turbines make electricity.",
        "fr": "Un barrage retient l'eau d'une rivière. Quand les vannes s'ouvrent, l'eau qui tombe "
              "fait tourner des turbines, et les turbines produisent de l'électricité.",
        "ar": "يحجز السد ماء النهر. وعندما تُفتح البوابات يندفع الماء "
              "فيدير التوربينات، والتوربينات تولّد الكهرباء.",
    },
}

# The dam's own voice-over, heard when its gates open.
DAM_VOICE_OVER = ("en", "The gates are open. Hear the water rush.")

LANGUAGES = ("ar", "en", "fr")
